// item/pim_link.cpp: the link to Pimvale's exports. The exports are bound weakly: an export that
// the loaded library lacks is null here and its call answers a failure.
#include "item/pim_link.h"

#include "pimvale/pimvale.h"

// Each binding takes its type from the public header, so a changed signature fails to compile.
decltype(PVL_Initialize) PVL_Initialize __attribute__((weak));
decltype(PVL_Terminate) PVL_Terminate __attribute__((weak));
decltype(PVL_APT_SetCurrDay) PVL_APT_SetCurrDay __attribute__((weak));
decltype(PVL_APT_ResetData) PVL_APT_ResetData __attribute__((weak));
decltype(PVL_APT_GetDaysListDay) PVL_APT_GetDaysListDay __attribute__((weak));
decltype(PVL_APT_GetAnniListDay) PVL_APT_GetAnniListDay __attribute__((weak));
decltype(PVL_ANNI_GetAnniList) PVL_ANNI_GetAnniList __attribute__((weak));
decltype(PVL_TSK_GetSize) PVL_TSK_GetSize __attribute__((weak));
decltype(PVL_TSK_GetAt) PVL_TSK_GetAt __attribute__((weak));
decltype(PVL_TSK_GetDayArray) PVL_TSK_GetDayArray __attribute__((weak));

namespace {

class PimvaleLink : public PimLink {
public:
    int Initialize(const _stEnvFlag& env, HWND window) override
    {
        return PVL_Initialize ? PVL_Initialize(env, window) : 0;
    }
    // A missing export counts as success here, unlike in Initialize: SchedulePanel::Release turns
    // 0 into false, which stops the item's unload.
    int Terminate() override { return PVL_Terminate ? PVL_Terminate() : 1; }
    int SetCurrDay(int year, int month, int day) override
    {
        return PVL_APT_SetCurrDay ? PVL_APT_SetCurrDay(year, month, day) : 0;
    }
    void ResetData(int reloadRecurring) override
    {
        if (PVL_APT_ResetData)
            PVL_APT_ResetData(reloadRecurring);
    }
    const CkPtrList* AptDay(int year, int month, int day) override
    {
        // The export returns a reference; passing on its address lets null stand for a missing
        // export.
        return PVL_APT_GetDaysListDay ? &PVL_APT_GetDaysListDay(year, month, day) : nullptr;
    }
    const CkPtrList* AnniList() override
    {
        return PVL_ANNI_GetAnniList ? &PVL_ANNI_GetAnniList() : nullptr;
    }
    const CkPtrList* AnniDay(int year, int month, int day) override
    {
        return PVL_APT_GetAnniListDay ? &PVL_APT_GetAnniListDay(year, month, day) : nullptr;
    }
    int TaskCount() override { return PVL_TSK_GetSize ? PVL_TSK_GetSize() : 0; }
    const _stTskNode* TaskAt(int index) override
    {
        return PVL_TSK_GetAt ? PVL_TSK_GetAt(index) : nullptr;
    }
    const CkPtrArray* TaskDay(int year, int month, int day) override
    {
        return PVL_TSK_GetDayArray ? &PVL_TSK_GetDayArray(year, month, day) : nullptr;
    }
};

PimvaleLink s_pimvale;
PimLink* s_link = &s_pimvale;

} // namespace

PimLink& Pim()
{
    return *s_link;
}

// The link is borrowed, not owned, so it must outlive its use here.
void SetPimLink(PimLink* link)
{
    s_link = link ? link : &s_pimvale;
}
