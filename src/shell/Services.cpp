// The installed shell services. Only the user-interface thread installs
// and calls them.

#include "platform/core/Unset.h"
#include "shell/AIEditService.h"
#include "shell/DrawService.h"
#include "shell/MissionService.h"
#include "shell/PlayService.h"
#include "shell/ReportService.h"
#include "shell/ServiceSet.h"
#include "shell/SoundService.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace
{
// One slot per service, null until something is installed; each setter swaps in the new pointer
// and answers the old one so the caller can put it back.
CPlayService* g_pPlay = nullptr;
CReportService* g_pReports = nullptr;
CDrawService* g_pDraw = nullptr;
CSoundService* g_pSound = nullptr;
CMissionService* g_pMission = nullptr;
}  // namespace

CPlayService* GetPlayService() { return g_pPlay; }
CPlayService* SetPlayService(CPlayService* pService) { return std::exchange(g_pPlay, pService); }

// Worked example: 1600 mils gives 1600 * 2pi/6400 = pi/2; -1600 gives fmod -pi/2, lifted to 3pi/2;
// 6400 folds to 0.
double GetSideDirectionRadians(int nSide)
{
    const CPlayService* pPlay = GetPlayService();
    if (pPlay == nullptr || nSide < 0 || nSide > 2)
        return kUnsetFloat;
    constexpr double TWO_PI = 2.0 * std::numbers::pi;
    double dRadians = pPlay->GetDirectionMils(nSide) * (TWO_PI / 6400.0);
    dRadians = std::fmod(dRadians, TWO_PI);
    if (dRadians < 0.0)
        dRadians += TWO_PI;
    return dRadians;
}

CReportService* GetReportService() { return g_pReports; }
CReportService* SetReportService(CReportService* pService) { return std::exchange(g_pReports, pService); }

CDrawService* GetDrawService() { return g_pDraw; }
CDrawService* SetDrawService(CDrawService* pService) { return std::exchange(g_pDraw, pService); }
// FALSE when no draw service is installed.
BOOL IsSideSwapShown() { return g_pDraw != nullptr && g_pDraw->IsSideSwapDisplay(); }

CSoundService* GetSoundService() { return g_pSound; }
CSoundService* SetSoundService(CSoundService* pService) { return std::exchange(g_pSound, pService); }

CMissionService* GetMissionService() { return g_pMission; }
CMissionService* SetMissionService(CMissionService* pService) { return std::exchange(g_pMission, pService); }

// Only the four services in CServiceSet change, not the mission or AI-edit service; the answer
// holds the replaced ones in the same order, ready to be passed as previous to RestoreServiceSet.
CServiceSet InstallServiceSet(const CServiceSet& services)
{
    return {SetPlayService(services.pPlay), SetReportService(services.pReports), SetDrawService(services.pDraw),
            SetSoundService(services.pSound)};
}

// A slot goes back only while it still holds what this set installed, so a service installed later
// over it stays in place even if the earlier holder goes first.
void RestoreServiceSet(const CServiceSet& installed, const CServiceSet& previous)
{
    if (g_pPlay == installed.pPlay)
        g_pPlay = previous.pPlay;
    if (g_pReports == installed.pReports)
        g_pReports = previous.pReports;
    if (g_pDraw == installed.pDraw)
        g_pDraw = previous.pDraw;
    if (g_pSound == installed.pSound)
        g_pSound = previous.pSound;
}

namespace
{
// Kept outside CServiceSet, so InstallServiceSet and RestoreServiceSet leave it alone.
CAIEditService* g_pAIEdit = nullptr;
}

CAIEditService* GetAIEditService() { return g_pAIEdit; }
CAIEditService* SetAIEditService(CAIEditService* pService) { return std::exchange(g_pAIEdit, pService); }
