/*
 * Holds the page templates as string constants and writes them, with a drawn logo, into a given
 * directory. The kTemplates table pairs each template with the file name it is written under.
 * WriteDemoTemplates walks that table in order and writes every text as it stands, then draws the
 * logo with DrawLogo and saves it as a JPEG under kLogoFile. The first failure ends the run,
 * leaves the files already written in place and puts a message in the caller's errorText. Every
 * template and the table are constants, so the function can be called again to rewrite the whole
 * set.
 */
#pragma once
// The HTML templates of the demo's data directory, from which the game
// writes its pages into the saved-game directory, and the logo the
// equipment pages and the mission results page show.
// Placeholders stand between two asterisks; the game replaces them with
// the values and lists it writes. The templates of page sections (weapon
// tables, kill tables, weapon attributes) are cut to their body when used.

#include "platform/core/Core.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QString>

namespace demo_templates
{
// The index of the equipment pages that the Vehicle Specs window opens
// on: the link lines of the vehicles, their ammunition and the weapons.
const char* const kIndexTemplate = "<HTML>\r\n"
                                   "<HEAD>\r\n<TITLE>Vehicle Specs</TITLE>\r\n</HEAD>\r\n"
                                   "<BODY BGCOLOR=\"#FFFFFF\">\r\n"
                                   "<H1>Kedravin Equipment</H1>\r\n"
                                   "<H2>Vehicles</H2>\r\n<DIV>*vehicleList*</DIV>\r\n"
                                   "<H2>Ammunition</H2>\r\n<DIV>*ammoList*</DIV>\r\n"
                                   "<H2>Weapons</H2>\r\n<DIV>*weaponList*</DIV>\r\n"
                                   "</BODY>\r\n"
                                   "</HTML>\r\n";

// One vehicle type: its figures, all its weapons and its chassis weapons,
// its kill percentages and its capabilities.
const char* const kVehicleTemplate =
    "<HTML>\r\n"
    "<HEAD>\r\n<TITLE>*name*</TITLE>\r\n</HEAD>\r\n"
    "<BODY BGCOLOR=\"#FFFFFF\">\r\n"
    "<TABLE WIDTH=\"100%\"><TR>\r\n"
    "<TD WIDTH=\"30%\"><IMG SRC=\"*picture*\" WIDTH=\"160\" HEIGHT=\"96\"></TD>\r\n"
    "<TD><H1>*name*</H1></TD>\r\n"
    "</TR></TABLE>\r\n"
    "<H2>Mobility</H2>\r\n"
    "<TABLE BORDER=1 WIDTH=\"100%\">\r\n"
    "<TR><TD>Road speed</TD><TD>*speed*</TD><TD>Sprint speed</TD><TD>*sprint*</TD></TR>\r\n"
    "<TR><TD>Reverse speed</TD><TD>*reverse*</TD><TD>Turn speed</TD><TD>*turnSpeed*</TD></TR>\r\n"
    "<TR><TD>Turn radius</TD><TD>*turnRadius*</TD><TD>Time to move</TD><TD>*timeToMove*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "<H2>Size and sight</H2>\r\n"
    "<TABLE BORDER=1 WIDTH=\"100%\">\r\n"
    "<TR><TD>Height (m)</TD><TD>*height*</TD><TD>Width (m)</TD><TD>*width*</TD></TR>\r\n"
    "<TR><TD>Length (m)</TD><TD>*length*</TD><TD>Weight</TD><TD>*weight*</TD></TR>\r\n"
    "<TR><TD>View range (m)</TD><TD>*viewRange*</TD><TD>Time to defilade</TD><TD>*timeToDefilade*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "<H2>Values</H2>\r\n"
    "<TABLE BORDER=1 WIDTH=\"100%\">\r\n"
    "<TR><TD>Target value</TD><TD>*targetValue*</TD><TD>Threat value</TD><TD>*threatValue*</TD></TR>\r\n"
    "<TR><TD>Protection value</TD><TD>*protectionValue*</TD><TD>NBC detection</TD><TD>*nbcDetectValue*</TD></TR>\r\n"
    "<TR><TD>Against HE</TD><TD>*HE*</TD><TD>Against DPICM</TD><TD>*DPICM*</TD></TR>\r\n"
    "<TR><TD>Against PGM</TD><TD>*pgm*</TD><TD>Against chemical</TD><TD>*chem*</TD></TR>\r\n"
    "<TR><TD>Against nuclear</TD><TD>*nuke*</TD><TD></TD><TD></TD></TR>\r\n"
    "</TABLE>\r\n"
    "<H2>All Weapons</H2>\r\n*totalWeapons*\r\n"
    "<H2>Chassis Weapons</H2>\r\n*chasisWeapons*\r\n"
    "<H2>Kill Percentages</H2>\r\n*percentKillArray*\r\n"
    "<H2>Capabilities</H2>\r\n<DIV>*attributeList*</DIV>\r\n*attributes*\r\n"
    "<P><A HREF=\"index.htm\">Equipment index</A></P>\r\n"
    "</BODY>\r\n"
    "</HTML>\r\n";

// One weapon type with its attributes.
const char* const kWeaponTemplate =
    "<HTML>\r\n"
    "<HEAD>\r\n<TITLE>*name*</TITLE>\r\n</HEAD>\r\n"
    "<BODY BGCOLOR=\"#FFFFFF\">\r\n"
    "<H1>*name*</H1>\r\n"
    "<TABLE BORDER=1 WIDTH=\"100%\">\r\n"
    "<TR><TD>Range (m)</TD><TD>*range*</TD><TD>Penetration</TD><TD>*penetration*</TD></TR>\r\n"
    "<TR><TD>Time to fire</TD><TD>*timeToFire*</TD><TD>Rounds per fire</TD><TD>*roundsPerFire*</TD></TR>\r\n"
    "<TR><TD>Time to reload</TD><TD>*timeToReload*</TD><TD>Rounds to reload</TD><TD>*roundsToReload*</TD></TR>\r\n"
    "<TR><TD>Magnification</TD><TD>*magnification*</TD><TD></TD><TD></TD></TR>\r\n"
    "</TABLE>\r\n"
    "<H2>Attributes</H2>\r\n<DIV>*attributeList*</DIV>\r\n*attributes*\r\n"
    "<P><A HREF=\"index.htm\">Equipment index</A></P>\r\n"
    "</BODY>\r\n"
    "</HTML>\r\n";

// The weapon table of a vehicle page; its rows replace "*weapons*".
const char* const kWeaponTableTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<TABLE BORDER=1 WIDTH=\"100%\">\r\n"
    "<TR><TH>Weapon</TH><TH>Rounds</TH><TH>IR %</TH><TH>NV %</TH><TH>Left limit</TH><TH>Right limit</TH>"
    "<TH>Suppression radius</TH><TH>C</TH><TH>S</TH></TR>\r\n"
    "*weapons*"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// The kill-percentage table of a vehicle page; its rows replace "*weapons*".
const char* const kKillTableTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<TABLE BORDER=1 WIDTH=\"100%\">\r\n"
    "<TR><TH>Weapon</TH><TH>Front</TH><TH>Back</TH><TH>Right</TH><TH>Left</TH><TH>Top</TH></TR>\r\n"
    "*weapons*"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// The sections of the three weapon attributes, each under the anchor its
// link in the attribute list names.
const char* const kTimeOfFlightTemplate = "<HTML>\r\n<BODY>\r\n"
                                          "<A NAME=\"timeOfFlight\"></A><H3>Time Of Flight</H3>\r\n"
                                          "<P>Speed: *speed*<BR>Seeks its target: *seekYesNo*</P>\r\n"
                                          "</BODY>\r\n</HTML>\r\n";
// Written as minRange.htm; it holds one value in a paragraph, with no table, unlike the capability
// sections below.
const char* const kMinRangeTemplate = "<HTML>\r\n<BODY>\r\n"
                                      "<A NAME=\"minRange\"></A><H3>Minimum Range</H3>\r\n"
                                      "<P>Minimum range (m): *minRange*</P>\r\n"
                                      "</BODY>\r\n</HTML>\r\n";
// Written as ada.htm; it fills two values, the bonuses against rotary and fixed wing, in one
// paragraph with a line break between them.
const char* const kADATemplate = "<HTML>\r\n<BODY>\r\n"
                                 "<A NAME=\"ADA\"></A><H3>Air Defense</H3>\r\n"
                                 "<P>Bonus against rotary wing: *rotaryWingBonus*<BR>"
                                 "Bonus against fixed wing: *fixedWingBonus*</P>\r\n"
                                 "</BODY>\r\n</HTML>\r\n";

// The sections of the capability kinds and of the munition capabilities,
// each under the anchor its link in the capability list names.

const char* const kIndirectFireTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"indirectFire\"></A><H3>Indirect Fire</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Accuracy (%)</TD><TD>*accuracy*</TD></TR>\r\n"
    "<TR><TD>Left limit (mils)</TD><TD>*leftLimit*</TD></TR>\r\n"
    "<TR><TD>Right limit (mils)</TD><TD>*rightLimit*</TD></TR>\r\n"
    "<TR><TD>Compute time</TD><TD>*computeTime*</TD></TR>\r\n"
    "<TR><TD>Traverse time</TD><TD>*traverseTime*</TD></TR>\r\n"
    "<TR><TD>Shot time</TD><TD>*shotTime*</TD></TR>\r\n"
    "<TR><TD>Time of flight</TD><TD>*timeOfFlight*</TD></TR>\r\n"
    "<TR><TD>Smoke radius</TD><TD>*smokeRadius*</TD></TR>\r\n"
    "<TR><TD>Smoke duration</TD><TD>*smokeDuration*</TD></TR>\r\n"
    "<TR><TD>High angle</TD><TD>*haYesNo*</TD></TR>\r\n"
    "<TR><TD>Minimum range</TD><TD>*minRange*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "<H4>Ammunition</H4>\r\n<TABLE BORDER=1 WIDTH=\"60%\">\r\n<TR><TH>Ammunition</TH><TH>Rounds</TH></TR>\r\n*ifAmmo*</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as turret.htm. Its *percentKillArray* has the same name as the vehicle page's, and
// *turretWeapons* stands where *totalWeapons* and *chasisWeapons* stand there, so the turret's
// weapons and kill figures appear inside this capability section rather than in the page's own
// tables.
const char* const kTurretTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"turret\"></A><H3>Turret</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Turn speed</TD><TD>*turnSpeed*</TD></TR>\r\n"
    "<TR><TD>Left limit (mils)</TD><TD>*leftLimit*</TD></TR>\r\n"
    "<TR><TD>Right limit (mils)</TD><TD>*rightLimit*</TD></TR>\r\n"
    "<TR><TD>Height (m)</TD><TD>*height*</TD></TR>\r\n"
    "<TR><TD>Length (m)</TD><TD>*length*</TD></TR>\r\n"
    "<TR><TD>Width (m)</TD><TD>*width*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "<H4>Turret Weapons</H4>\r\n*turretWeapons*\r\n<H4>Turret Kill Percentages</H4>\r\n*percentKillArray*\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as personnelCarrier.htm; five rows, one number or time each, with no unit shown for the
// times.
const char* const kPersonnelCarrierTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"personnelCarrier\"></A><H3>Personnel Carrier</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Dismounts carried</TD><TD>*numberOfDismounts*</TD></TR>\r\n"
    "<TR><TD>Time to mount</TD><TD>*timeToMount*</TD></TR>\r\n"
    "<TR><TD>Time to dismount</TD><TD>*timeToDismount*</TD></TR>\r\n"
    "<TR><TD>Time to open</TD><TD>*timeToOpen*</TD></TR>\r\n"
    "<TR><TD>Time to close</TD><TD>*timeToClose*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as emplacing.htm; the smallest capability table, with two times only.
const char* const kEmplacingTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"emplacing\"></A><H3>Emplacing</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Time to emplace</TD><TD>*timeToEmplace*</TD></TR>\r\n"
    "<TR><TD>Time to displace</TD><TD>*timeToDisplace*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as breacher.htm under the anchor breaching. It shares *breachWidth* and *obstacleList*
// with the engineer section below, so a page showing both sections has two places with each of
// those names.
const char* const kBreacherTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"breaching\"></A><H3>Breaching</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Breach speed</TD><TD>*breachSpeed*</TD></TR>\r\n"
    "<TR><TD>Breach width (m)</TD><TD>*breachWidth*</TD></TR>\r\n"
    "<TR><TD>Odds of being disabled</TD><TD>*disableOdds*</TD></TR>\r\n"
    "<TR><TD>Obstacles</TD><TD>*obstacleList*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as engineer.htm; besides the shared width and obstacle rows it adds a breach length, a
// time to breach and a count of breaches.
const char* const kEngineerTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"engineer\"></A><H3>Engineer</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Breach width (m)</TD><TD>*breachWidth*</TD></TR>\r\n"
    "<TR><TD>Breach length (m)</TD><TD>*breachLength*</TD></TR>\r\n"
    "<TR><TD>Time to breach</TD><TD>*timeToBreach*</TD></TR>\r\n"
    "<TR><TD>Breaches</TD><TD>*numberBreaches*</TD></TR>\r\n"
    "<TR><TD>Obstacles</TD><TD>*obstacleList*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as observer.htm under the anchor observer, while its heading says Laser Observer; the
// range while moving has its own row apart from the plain range.
const char* const kObserverTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"observer\"></A><H3>Laser Observer</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Range (m)</TD><TD>*range*</TD></TR>\r\n"
    "<TR><TD>Range while moving (m)</TD><TD>*movingRange*</TD></TR>\r\n"
    "<TR><TD>Infrared (%)</TD><TD>*percentIR*</TD></TR>\r\n"
    "<TR><TD>Night vision (%)</TD><TD>*percentNightVision*</TD></TR>\r\n"
    "<TR><TD>Coaxial</TD><TD>*coaxial*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as FDC.htm; the row labelled Fire angle takes *highAngle*, and *gunTypes* fills the
// Directs cell with whatever list of gun types the writer builds.
const char* const kFDCTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"FDC\"></A><H3>Fire Direction Center</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Fire angle</TD><TD>*highAngle*</TD></TR>\r\n"
    "<TR><TD>Most guns</TD><TD>*maxNumberOfGuns*</TD></TR>\r\n"
    "<TR><TD>Directs</TD><TD>*gunTypes*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as dfAmmo.htm; its header row is fixed and *dfAmmo* stands for the body rows, so each
// replacement row must supply two cells, weapon and rounds, to line up with the header.
const char* const kDFAmmoTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"dfAmmo\"></A><H3>Direct Fire Ammo Carrier</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n<TR><TH>Weapon</TH><TH>Rounds</TH></TR>\r\n*dfAmmo*</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as ifAmmoCarry.htm but anchored ifAmmo. Its placeholder *ifAmmo* and two columns match
// the ammunition table of the indirect-fire section, so the same row text fits either table.
const char* const kIFAmmoCarryTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"ifAmmo\"></A><H3>Indirect Fire Ammo Carrier</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n<TR><TH>Ammunition</TH><TH>Rounds</TH></TR>\r\n*ifAmmo*</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as smoker.htm; only the total time names its unit, minutes, and the other times carry
// none.
const char* const kSmokerTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"smoker\"></A><H3>Smoke Generator</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Radius (m)</TD><TD>*radius*</TD></TR>\r\n"
    "<TR><TD>Time to live</TD><TD>*timeToLive*</TD></TR>\r\n"
    "<TR><TD>Infrared (%)</TD><TD>*percentIR*</TD></TR>\r\n"
    "<TR><TD>Burst release</TD><TD>*burstRelease*</TD></TR>\r\n"
    "<TR><TD>Smoke charges</TD><TD>*numberOfSmoke*</TD></TR>\r\n"
    "<TR><TD>Time to release</TD><TD>*timeToRelease*</TD></TR>\r\n"
    "<TR><TD>Total time (min)</TD><TD>*totalTime*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as fixedWing.htm; its altitude and sprint altitude placeholders have the same names as
// the rotary-wing section's.
const char* const kFixedWingTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"fixedWing\"></A><H3>Fixed Wing Aircraft</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Altitude</TD><TD>*altitude*</TD></TR>\r\n"
    "<TR><TD>Sprint altitude</TD><TD>*sprintAltitude*</TD></TR>\r\n"
    "<TR><TD>VTOL</TD><TD>*VTOL*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as rotaryWing.htm; past the two altitudes, three rows cover popping up from defilade,
// the defilade altitude and landing when stopped.
const char* const kRotaryWingTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"rotaryWing\"></A><H3>Rotary Wing Aircraft</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Altitude</TD><TD>*altitude*</TD></TR>\r\n"
    "<TR><TD>Sprint altitude</TD><TD>*sprintAltitude*</TD></TR>\r\n"
    "<TR><TD>Pops up from defilade</TD><TD>*defiladePopup*</TD></TR>\r\n"
    "<TR><TD>Defilade altitude</TD><TD>*defiladeAltitude*</TD></TR>\r\n"
    "<TR><TD>Lands when stopped</TD><TD>*landWhenStopped*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as mineLayer.htm. Here *length* and *width* are the minefield's size, though the vehicle
// page uses the same names for the vehicle's own size.
const char* const kMineLayerTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"mineLayer\"></A><H3>Mine Layer</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Time to deploy</TD><TD>*timeToDeploy*</TD></TR>\r\n"
    "<TR><TD>Maximum range (m)</TD><TD>*maxRange*</TD></TR>\r\n"
    "<TR><TD>Mines</TD><TD>*numberOfMines*</TD></TR>\r\n"
    "<TR><TD>Field length (m)</TD><TD>*length*</TD></TR>\r\n"
    "<TR><TD>Field width (m)</TD><TD>*width*</TD></TR>\r\n"
    "<TR><TD>Density</TD><TD>*density*</TD></TR>\r\n"
    "<TR><TD>Uses a minimum range</TD><TD>*useMinRange*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as ifSmoke.htm; the smoke and illumination sections use the same three placeholders and
// differ only in anchor and heading.
const char* const kIFSmokeTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"smoke\"></A><H3>Smoke</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Radius (m)</TD><TD>*radius*</TD></TR>\r\n"
    "<TR><TD>Duration</TD><TD>*duration*</TD></TR>\r\n"
    "<TR><TD>Infrared (%)</TD><TD>*percentIR*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as ifIllum.htm; it has the same placeholder set as the smoke section above.
const char* const kIFIllumTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"illum\"></A><H3>Illumination</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Radius (m)</TD><TD>*radius*</TD></TR>\r\n"
    "<TR><TD>Duration</TD><TD>*duration*</TD></TR>\r\n"
    "<TR><TD>Infrared (%)</TD><TD>*percentIR*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as ifFASCAM.htm; the rows Limited duration and Duration take separate placeholders,
// *limitedDuration* and *duration*.
const char* const kIFFASCAMTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"FASCAM\"></A><H3>FASCAM</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Density</TD><TD>*density*</TD></TR>\r\n"
    "<TR><TD>Length (m)</TD><TD>*length*</TD></TR>\r\n"
    "<TR><TD>Width (m)</TD><TD>*width*</TD></TR>\r\n"
    "<TR><TD>Limited duration</TD><TD>*limitedDuration*</TD></TR>\r\n"
    "<TR><TD>Duration</TD><TD>*duration*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as ifChem.htm; here the duration row names minutes, while the smoke and illumination
// duration rows show no unit.
const char* const kIFChemTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"chem\"></A><H3>Chemical Agent</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Radius (m)</TD><TD>*radius*</TD></TR>\r\n"
    "<TR><TD>Density</TD><TD>*density*</TD></TR>\r\n"
    "<TR><TD>Duration (min)</TD><TD>*duration*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// Written as ifPGM.htm; the maximum angle placeholder is spelled *maxAngleT*, and any replacement
// must use that exact name.
const char* const kIFPGMTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<A NAME=\"PGM\"></A><H3>Precision Guided Munition</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"60%\">\r\n"
    "<TR><TD>Foot print (m)</TD><TD>*footPrint*</TD></TR>\r\n"
    "<TR><TD>Laser time</TD><TD>*laserTime*</TD></TR>\r\n"
    "<TR><TD>Maximum angle</TD><TD>*maxAngleT*</TD></TR>\r\n"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// One munition's page. Only its body is written, with its capabilities'
// links and sections.
const char* const kIFAmmoTemplate = "<HTML>\r\n"
                                    "<HEAD>\r\n<TITLE>*name*</TITLE>\r\n</HEAD>\r\n"
                                    "<BODY BGCOLOR=\"#FFFFFF\">\r\n"
                                    "<H1>*name*</H1>\r\n"
                                    "<TABLE BORDER=1 WIDTH=\"100%\">\r\n"
                                    "<TR><TD>Range (m)</TD><TD>*range*</TD><TD>Type</TD><TD>*munitionType*</TD></TR>\r\n"
                                    "<TR><TD>Blast radius (m)</TD><TD>*blastRadius*</TD><TD>Lethality (%)</TD>"
                                    "<TD>*lethality*</TD></TR>\r\n"
                                    "</TABLE>\r\n"
                                    "<H2>Effects</H2>\r\n<DIV>*attributeList*</DIV>\r\n*attributes*\r\n"
                                    "<P><A HREF=\"index.htm\">Equipment index</A></P>\r\n"
                                    "</BODY>\r\n"
                                    "</HTML>\r\n";

// The mission results page: the outcome, the debriefing, the numbered
// objectives and their status, and the unit counts (the counts template's
// body).
const char* const kResultsTemplate = "<HTML>\r\n"
                                     "<HEAD>\r\n<TITLE>Mission Results</TITLE>\r\n</HEAD>\r\n"
                                     "<BODY BGCOLOR=\"#FFFFFF\">\r\n"
                                     "<TABLE WIDTH=\"100%\"><TR>\r\n"
                                     "<TD WIDTH=\"30%\"><IMG SRC=\"*picture*\" WIDTH=\"160\" HEIGHT=\"96\"></TD>\r\n"
                                     "<TD><H1>*name*</H1></TD>\r\n"
                                     "</TR></TABLE>\r\n"
                                     "<H2>*completeStatus*</H2>\r\n"
                                     "<P>*completeMessage*</P>\r\n"
                                     "<P>*victoryLoss*</P>\r\n"
                                     "<H2>Objectives</H2>\r\n<DIV>*objectives*</DIV>\r\n"
                                     "<H2>Results</H2>\r\n<DIV>*results*</DIV>\r\n"
                                     "<H2>Forces</H2>\r\n*counts*\r\n"
                                     "</BODY>\r\n"
                                     "</HTML>\r\n";

// The unit-count tables of the results page: a row per vehicle type with
// its number at the start and its number alive. The tables count the teams
// riding in their carriers, the results' sentences (as the objectives'
// tests) do not: the note says so, so that the two never seem to disagree.
const char* const kCountsTemplate =
    "<HTML>\r\n<BODY>\r\n"
    "<P>Alive: every vehicle and team not destroyed, teams aboard their carriers included. The results above count "
    "only the vehicles and teams not aboard a carrier.</P>\r\n"
    "<H3>Friendly</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"58%\">\r\n"
    "<TR><TH>Type</TH><TH>Start</TH><TH>Alive</TH></TR>\r\n"
    "*friendly*"
    "</TABLE>\r\n"
    "<H3>Enemy</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"58%\">\r\n"
    "<TR><TH>Type</TH><TH>Start</TH><TH>Alive</TH></TR>\r\n"
    "*enemy*"
    "</TABLE>\r\n"
    "<H3>Neutral</H3>\r\n"
    "<TABLE BORDER=1 WIDTH=\"58%\">\r\n"
    "<TR><TH>Type</TH><TH>Start</TH><TH>Alive</TH></TR>\r\n"
    "*neutral*"
    "</TABLE>\r\n"
    "</BODY>\r\n</HTML>\r\n";

// The name the logo is saved under, beside the templates. The pages' IMG tags take their source
// from *picture*, not from this constant.
const char* const kLogoFile = "kdr_logo.jpg";

// Our own logo: a shield with three chevrons on olive, drawn without text
// so that no font is needed.
inline QImage DrawLogo()
{
    // At 160 by 96 pixels, the size the vehicle and results pages give their IMG tag, the logo
    // shows unscaled. RGB32 has no alpha channel, which suits JPEG since that format has no
    // transparency.
    QImage image(160, 96, QImage::Format_RGB32);
    // The background covers the whole image before anything is drawn, because a new QImage's
    // pixels are not initialised.
    image.fill(QColor(74, 82, 52));
    QPainter p(&image);
    // Smooths the slanted edges of the shield's point and of the chevrons.
    p.setRenderHint(QPainter::Antialiasing, true);
    // A light outline, three pixels wide, around the dark shield fill set next.
    p.setPen(QPen(QColor(230, 220, 170), 3));
    p.setBrush(QColor(40, 46, 30));
    // Five corners: a flat top from x 56 to 104 at y 10, straight sides down to y 50, and a point
    // at (80, 86). Both 56 and 104 lie 24 from x 80, the middle of the 160-wide image, so the
    // shield is centred.
    const QPolygonF shield({QPointF(56, 10), QPointF(104, 10), QPointF(104, 50), QPointF(80, 86), QPointF(56, 50)});
    p.drawPolygon(shield);
    // The chevrons use a wider gold pen, five pixels, so they stand out from the shield's
    // three-pixel outline.
    p.setPen(QPen(QColor(230, 190, 60), 5));
    for (int i = 0; i < 3; ++i)
    {
        // Apexes at y 24, 38 and 52, each 14 below the one before.
        const double y = 24 + i * 14;
        // Each chevron rises from (66, y+10) to its apex (80, y) and falls to (94, y+10). For the
        // last, y is 52 and its ends lie at y 62, where the shield's slanted sides have narrowed
        // to x 64..96 (56 + 24 × 12/36 = 64), so the ends at 66 and 94 stay inside the shield.
        p.drawPolyline(QPolygonF({QPointF(66, y + 10), QPointF(80, y), QPointF(94, y + 10)}));
    }
    // Painting ends before the image is returned, so every stroke is in the image the caller gets.
    p.end();
    return image;
}

// One entry of the write table: the name a template is saved under and its text.
struct Template
{
    // A bare file name, joined to the target directory when written. The pages' links to index.htm
    // land on the file written from the entry with that name.
    const char* fileName;
    // A NUL-terminated string; its characters up to the terminator are written, the terminator
    // itself is not.
    const char* text;
};

// The table's order is the write order, so after a failure the entries before the failing one
// exist and those after it are not written. The vehicle, weapon and munition pages link to
// index.htm, the first entry.
const Template kTemplates[] = {
    {"index.htm", kIndexTemplate},
    {"vehicle.htm", kVehicleTemplate},
    {"weapon.htm", kWeaponTemplate},
    {"vehicleWeaponArray.htm", kWeaponTableTemplate},
    {"percentKillArray.htm", kKillTableTemplate},
    {"timeOfFlight.htm", kTimeOfFlightTemplate},
    {"minRange.htm", kMinRangeTemplate},
    {"ada.htm", kADATemplate},
    {"indirectFire.htm", kIndirectFireTemplate},
    {"turret.htm", kTurretTemplate},
    {"personnelCarrier.htm", kPersonnelCarrierTemplate},
    {"emplacing.htm", kEmplacingTemplate},
    {"breacher.htm", kBreacherTemplate},
    {"engineer.htm", kEngineerTemplate},
    {"observer.htm", kObserverTemplate},
    {"FDC.htm", kFDCTemplate},
    {"dfAmmo.htm", kDFAmmoTemplate},
    {"ifAmmoCarry.htm", kIFAmmoCarryTemplate},
    {"smoker.htm", kSmokerTemplate},
    {"fixedWing.htm", kFixedWingTemplate},
    {"rotaryWing.htm", kRotaryWingTemplate},
    {"mineLayer.htm", kMineLayerTemplate},
    {"ifSmoke.htm", kIFSmokeTemplate},
    {"ifIllum.htm", kIFIllumTemplate},
    {"ifFASCAM.htm", kIFFASCAMTemplate},
    {"ifChem.htm", kIFChemTemplate},
    {"ifPGM.htm", kIFPGMTemplate},
    {"ifAmmo.htm", kIFAmmoTemplate},
    {"results.htm", kResultsTemplate},
    {"counts.htm", kCountsTemplate},
};

// Returns TRUE when every template and the logo were written. Otherwise it returns FALSE with
// errorText set; on success errorText is left as it was.
inline BOOL WriteDemoTemplates(const CString& dataDir, CString& errorText)
{
    // Each entry has its own try block, so a file's exception is caught before the next file is
    // opened.
    for (const Template& t : kTemplates)
    {
        try
        {
            // Opened with modeCreate and modeWrite, so an existing file of that name is replaced
            // by the new text.
            CFile file(JoinPath(dataDir, t.fileName), CFile::modeCreate | CFile::modeWrite);
            // The length is that of the text alone, so no terminator reaches the file; the text
            // goes out as given, its CRLF line ends included.
            file.Write(t.text, static_cast<UINT>(CString(t.text).GetLength()));
            // Closing inside the try means a failure on close is reported the same way as a failed
            // write.
            file.Close();
        }
        catch (const CException& e)
        {
            // The first failure ends the whole run: later templates and the logo are not written.
            errorText = e.GetErrorText();
            return FALSE;
        }
    }
    // The logo goes in the same directory as the templates.
    const CString logoPath = JoinPath(dataDir, kLogoFile);
    // fromLocal8Bit turns the path into the QString that QImage::save takes. save returns false
    // when the file can't be written or no JPG writer is available.
    if (!DrawLogo().save(QString::fromLocal8Bit(logoPath.GetString()), "JPG"))
    {
        // The message names the full path, so the caller can show where saving failed.
        errorText = "the logo picture could not be saved as " + logoPath;
        return FALSE;
    }
    return TRUE;
}
}  // namespace demo_templates
