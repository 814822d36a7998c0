#pragma once

// Library objects freed under the views above the libraries.
//
// Some views keep pointers to library entries, their catalogue variations
// and the indexed materials from one call to the next: the construction
// report's models, an element's entry. The libraries free such objects on a
// reload, when a project's copy replaces an entry, when the user deletes
// one. Each is announced here while it is freed, before its memory goes, so
// that a holder drops what points at it before anything reads it again.
// Announced and heard on the main thread.

#include <QtGlobal>

#include <functional>

// Hears every library object freed while it lives.
class TMaterialsReleaseWatch
{
  public:
    // onRelease neither frees library objects nor starts or ends a watch.
    explicit TMaterialsReleaseWatch(std::function<void(const void *object)> onRelease);
    ~TMaterialsReleaseWatch();
    TMaterialsReleaseWatch(const TMaterialsReleaseWatch &) = delete;
    TMaterialsReleaseWatch &operator=(const TMaterialsReleaseWatch &) = delete;

    void Heard(const void *object) const { FOnRelease(object); }

  private:
    std::function<void(const void *)> FOnRelease;
};

// Called by the destructors of entries, variations and the materials of an
// index; a stand-in that a lookup makes announces nothing.
void AnnounceMaterialsRelease(const void *object);
// How many library objects were freed so far. A holder that cannot tell
// which object it points to keeps the count it saw when it took its pointer,
// and takes it again once the count moved.
quint64 MaterialsReleaseCount();
