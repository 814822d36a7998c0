// The project file: any file loads into a new project or raises one of the
// program's errors; a project that loads saves into a file that loads
// again with as many elements.

#include "ProjectFixture.h"

#include "materials/MatDBBase.h"
#include "materials/MaterialsDB.h"
#include "project/PirdElem.h"

#include <cstdio>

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
    TPirdFileReader reader = TPirdFileReader::FromBytes(fuzz::Bytes(data, size));
    if (!fuzz::Expected<EMaterialsDBError, EMatDBStreamError>([&] { project.LoadProjectFrom(reader); }))
        return 0;
    const int elements = int(project.ElementsList().size());

    TPirdFileWriter writer;
    project.SaveProjectTo(writer);
    const QByteArray saved = writer.ToBytes();
    TPirdProject &again = fixture->Fresh();
    TPirdFileReader back = TPirdFileReader::FromBytes(saved);
    try {
        again.LoadProjectFrom(back);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "saved project does not load back: %s\n", e.what());
        std::abort();
    }
    if (int(again.ElementsList().size()) != elements)
        std::abort();
    return 0;
}
