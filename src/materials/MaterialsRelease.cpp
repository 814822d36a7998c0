/*
 * Keeps one list of the live watches, which enter it on construction and leave it on destruction,
 * and passes each announced object to them in the order they were created.
 */
#include "materials/MaterialsRelease.h"

#include <algorithm>
#include <vector>

namespace
{

// Never destroyed: libraries may still be freed while the program ends.
std::vector<const TMaterialsReleaseWatch *> &Watches()
{
    static auto *watches = new std::vector<const TMaterialsReleaseWatch *>;
    return *watches;
}

quint64 g_released = 0;

} // namespace

TMaterialsReleaseWatch::TMaterialsReleaseWatch(std::function<void(const void *)> onRelease)
    : FOnRelease(std::move(onRelease))
{
    Watches().push_back(this);
}

TMaterialsReleaseWatch::~TMaterialsReleaseWatch()
{
    auto &watches = Watches();
    watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
}

void AnnounceMaterialsRelease(const void *object)
{
    // The count moves before the watches are called, so a callback that reads it already sees the
    // new value.
    ++g_released;
    const auto &watches = Watches();
    for (std::size_t i = 0; i < watches.size(); ++i)
        watches[i]->Heard(object);
}

quint64 MaterialsReleaseCount()
{
    return g_released;
}
