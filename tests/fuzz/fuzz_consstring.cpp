// The one-line text form of constructions, as library entries and project
// files keep it. Each line of the input is read (from its "001"/"002"
// prefix when it has one, so that library and project files serve as
// seeds). A text either reads wholly or leaves no sections; a construction
// that reads writes back into a text that reads into the same one, and its
// U value computes.

#include "FuzzSupport.h"

#include "materials/ConsString.h"
#include "materials/Construction.h"
#include "materials/MaterialList.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>

namespace
{

// Lives until the process ends, past the destruction of static objects.
TMaterialList *materials = nullptr;

void ReadOne(const QString &text)
{
    TMatSections sections;
    if (!StrToConstruction(materials, text, sections)) {
        if (!sections.isEmpty())
            std::abort();
        return;
    }
    TMatSections again;
    if (!StrToConstruction(materials, ConstructionToStr(sections), again) || !SameSections(sections, again))
        std::abort();
    TConstruction c(materials, sections);
    c.CalcUValue(TPirdAgainst::pag_ext, TParentEnveloppeType::evtp_wall, false, TPirdNorm::pirdnorm_ISO,
                 false, 0, 0);
    TMaterial *invalid = nullptr;
    c.calcCM(0.1, invalid);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Init();
    if (!materials) {
        const QString main = fuzz::ScratchDir() + QStringLiteral("/consmain/");
        QDir().mkpath(main);
        QFile::copy(QStringLiteral(VARNOK_APP_DATA "/MCT/VarnokMaterials.cel"),
                    main + QStringLiteral("m.cel"));
        materials = new TMaterialList(main, TMaterialList::TTranslateMatFunc(), QString());
        materials->LoadFromDirectories(nullptr);
    }
    const QStringList lines = fuzz::Utf8(data, size).split(QLatin1Char('\n'));
    int read = 0;
    for (const QString &line : lines) {
        qsizetype at = line.indexOf(QLatin1String("001"));
        const qsizetype at2 = line.indexOf(QLatin1String("002"));
        if (at < 0 || (at2 >= 0 && at2 < at))
            at = at2;
        ReadOne(at > 0 ? line.mid(at) : line);
        if (++read == 64)
            break;
    }
    return 0;
}
