#pragma once
// What the units' capabilities ask of the open mission beyond their own
// unit: the mission's obstacles (a breach in progress looks its obstacle up
// by side and index), a smoke cloud laid at a point and sent to the other
// player, and an obstacle placed by a unit and sent to the other player.
//
// The document installs itself while it lives; tests and benchmarks that
// want capabilities to reach obstacles or clouds install a small one over
// their own components. With none installed no obstacle is found, and
// nothing is laid or placed (every answer 0 or null).

class CHierarchyPlatoon;
class CKDRObstacles;
class CUOrdAIOrder;

class CMissionService
{
public:
    virtual ~CMissionService() = default;

    // The mission's obstacle component; null without one.
    virtual CKDRObstacles* GetMissionObstacles() = 0;
    // A smoke cloud at the point (radius in metres, life in game seconds,
    // strength the share of thermal sights it blinds); nonzero when laid.
    virtual int AddSmokeAndSend(float fX, float fY, float fRadius, int nDuration, int nStrength) = 0;
    // A minefield of a side laid at the point: width and length in metres,
    // attitude in mils; nonzero when placed.
    virtual int PlaceObstacleAndSend(float fWidth, float fLength, int nDensity, float fX, float fY, float fAttitude,
                                     int nSide) = 0;
    // An AI order edited for an element whose sheet did not open: queued
    // for the launch hook (mode 0: the element is given the order) or the
    // save hook (other modes: it only records it), which runs after the
    // caller returned and ends the edit. A queued hook whose order is no
    // longer the one being edited does nothing.
    virtual void PostAIOrderHook(CUOrdAIOrder*, CHierarchyPlatoon*, int) {}
};

// The installed service; null when none is.
CMissionService* GetMissionService();
// Installs a service (null: none) and answers the one it replaces.
CMissionService* SetMissionService(CMissionService* pService);
