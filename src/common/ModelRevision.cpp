/*
 * Keeps one process-wide counter from zero; each noted change adds one.
 */
#include "common/ModelRevision.h"

namespace
{

quint64 g_revision = 0;

} // namespace

quint64 ModelRevision()
{
    return g_revision;
}

void NoteModelChange()
{
    ++g_revision;
}
