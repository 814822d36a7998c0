// Files added to the comparison of buildings as a user meets them: a file
// that is no project is refused by name, and a copy of the sample cut short
// is compared with a warning that names it, as Fichier › Ouvrir does, in
// each of the program's languages.

#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "support/TestSupport.h"

#include "core/dmTormeli.h"
#include "results/ui/BuildingsCompare.h"

#include <QApplication>
#include <QPushButton>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace
{

class ScriptedCompare : public TfmBuildingsCompare
{
  public:
    using TfmBuildingsCompare::TfmBuildingsCompare;
    QStringList Files;

  protected:
    QStringList ChooseFiles() override { return Files; }
};

} // namespace

TEST(BuildingsCompareFiles, ARandomFileIsRefusedAndACutProjectIsComparedWithAWarning)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();

    const QString random = env.UserFile(QStringLiteral("bruit.pird"));
    QByteArray noise(4096, '\0');
    QRandomGenerator gen(20261215);
    for (char &c : noise)
        c = char(gen.bounded(256));
    WriteFile(random, noise);
    const QByteArray whole = SampleBytes();
    const QString cut = env.UserFile(QStringLiteral("maison-coupee.pird"));
    const QString complete = env.UserFile(QStringLiteral("maison-entiere.pird"));
    WriteFile(cut, whole.left(whole.indexOf("  BEGIN PIRDTECHNICAL")));
    WriteFile(complete, whole);

    // The texts of the refusal and of the warning, by language.
    const struct {
        int lang;
        const char *refused, *incomplete;
    } languages[] = {
        {0, "\" n'est pas un fichier de projet", "\" est incomplet"},
        {1, "\" ist keine Projektdatei", "\" ist unvollständig"},
        {2, "\" is not a project file", "\" is incomplete"},
        {3, "\" non è un file di progetto", "\" è incompleto"},
    };
    const QString opening[] = {QStringLiteral("Le fichier \""), QStringLiteral("Die Datei \""),
                               QStringLiteral("The file \""), QStringLiteral("Il file \"")};
    for (const auto &l : languages) {
        SCOPED_TRACE(l.lang);
        ASSERT_TRUE(SwitchProgramLanguage(form, l.lang));

        ScriptedCompare window(&form);
        ASSERT_EQ(window.Data().kbmBuildings.RecordCount(), 1) << "the open project";
        window.Files = {random, cut, complete};
        form.Messages.clear();
        window.bb__Add->click();

        ASSERT_EQ(form.Messages.size(), 2) << qPrintable(form.Messages.join(QLatin1Char('|')));
        EXPECT_TRUE(form.Messages[0].startsWith(opening[l.lang] + random + QString::fromUtf8(l.refused)))
            << qPrintable(form.Messages[0]);
        EXPECT_TRUE(form.Messages[1].startsWith(opening[l.lang] + cut + QString::fromUtf8(l.incomplete)))
            << qPrintable(form.Messages[1]);

        // The random file has no row; the cut one is listed, with less than
        // the whole sample, which it is a part of.
        ASSERT_EQ(window.Data().kbmBuildings.RecordCount(), 3);
        QStringList names;
        for (int r = 0; r < 3; ++r)
            names << window.Data().kbmBuildings.RecordAt(r).AsString(QStringLiteral("name"));
        EXPECT_EQ(names.mid(1), (QStringList{cut, complete}));
        const double cutNre = window.Data().kbmBuildings.RecordAt(1).AsFloat(QStringLiteral("imp1"));
        const double wholeNre = window.Data().kbmBuildings.RecordAt(2).AsFloat(QStringLiteral("imp1"));
        EXPECT_GT(cutNre, 0);
        EXPECT_LT(cutNre, wholeNre);
    }
    EXPECT_TRUE(SwitchProgramLanguage(form, 0));
}
