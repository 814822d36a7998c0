// The station list keeps the climate stations the open project uses: the
// project and its situations hold their station by pointer, so the list
// refuses to free one whoever asks, not only the stations dialog.

#include "support/TormeliTestModule.h"

#include "project/Meteos.h"
#include "project/PirdGroup.h"
#include "project/PirdProject.h"

#include <QDir>
#include <QFileInfo>

namespace
{

class StationInUseTest : public TormeliTestModule
{
  protected:
    void SetUp() override
    {
        MakeModule(false);
        QDir().mkpath(QFileInfo(List().GetFileName(-1)).absolutePath());
    }

    TMeteoList &List() const { return *dm->MeteoList(); }
    QByteArray UserFile() const { return ReadAll(List().GetFileName(-1)); }

    TMeteo *AddStation(const QString &name)
    {
        auto *m = new TMeteo(&List(), -1);
        m->SetInfos(name, QStringLiteral("CH"), QString(), QString(), QString(), 1, true);
        EXPECT_TRUE(List().AddMeteo(m));
        return m;
    }

    bool Listed(const TMeteo *station) const
    {
        for (int i = 0; i < List().count(); ++i)
            if (List().GetMeteo(i) == station)
                return true;
        return false;
    }
};

} // namespace

TEST_F(StationInUseTest, TheListKeepsTheStationsTheOpenProjectUses)
{
    TMeteo *lausanne = AddStation(QStringLiteral("Lausanne"));
    TMeteo *sion = AddStation(QStringLiteral("Sion"));
    TMeteo *bern = AddStation(QStringLiteral("Bern"));
    TPirdProject *project = dm->NewProject(0);
    ASSERT_NE(project, nullptr);
    TPirdCalcOptions o = project->calcoptions();
    o.meteo = lausanne;
    project->setCalcoptions(o);
    TPirdGroup *situation = project->AddGroup(true);
    ASSERT_NE(situation, nullptr);
    TPirdCalcOptions so = situation->storedCalcoptions();
    so.meteo = sion;
    situation->setCalcoptions(so);

    // The project's station and a situation's station stay, in the list
    // and in the user's file.
    for (TMeteo *used : {lausanne, sion}) {
        SCOPED_TRACE(used->station().toStdString());
        EXPECT_FALSE(List().DeleteMeteo(used));
        EXPECT_TRUE(Listed(used));
        EXPECT_TRUE(UserFile().contains(used->station().toUtf8()));
    }
    const int sionAt = [&] {
        for (int i = 0; i < List().count(); ++i)
            if (List().GetMeteo(i) == sion)
                return i;
        return -1;
    }();
    List().Delete(sionAt);
    EXPECT_TRUE(Listed(sion)) << "nor by its place in the list";
    EXPECT_TRUE(List().DeleteMeteo(bern)) << "a station nothing uses goes";
    EXPECT_FALSE(Listed(bern));
    EXPECT_FALSE(UserFile().contains("Bern"));

    // Once the project names another station the former one can go.
    o.meteo = sion;
    project->setCalcoptions(o); // the situations follow the project's station
    EXPECT_TRUE(List().DeleteMeteo(lausanne));
    EXPECT_FALSE(List().DeleteMeteo(sion));

    // Without an open project nothing holds the stations.
    dm->CloseProject(false);
    ASSERT_EQ(dm->project(), nullptr);
    EXPECT_TRUE(List().DeleteMeteo(sion));
    EXPECT_EQ(List().count(), 0);
}
