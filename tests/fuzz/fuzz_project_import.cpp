// The import of the older tool's projects (one XML document each): any
// file is imported or raises one of the program's errors, and an imported
// project saves as a project file.

#include "ProjectFixture.h"

#include "materials/MatDBBase.h"
#include "materials/MaterialsDB.h"

namespace
{
fuzz::ProjectFixture *fixture = nullptr;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Init();
    if (!fixture)
        fixture = new fuzz::ProjectFixture;
    TPirdProject &project = fixture->Fresh();
    const QString file = fuzz::ScratchFile(QStringLiteral("import.xml"), fuzz::Bytes(data, size));
    if (!fuzz::Expected<EMaterialsDBError, EMatDBStreamError>([&] { project.LoadFromOstrel(file); }))
        return 0;
    TPirdFileWriter writer;
    project.SaveProjectTo(writer);
    return 0;
}
