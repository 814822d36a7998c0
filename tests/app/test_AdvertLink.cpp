// The element page's advert link as the user clicks it: it opens the page of
// the advert shown, also when the advert table was checked for another
// element in between, and a link that cannot be opened says so.

#include "ProgramEnvironment.h"

#include "core/MatAdverts.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"

#include "common/MemTable.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"
#include "support/OpenedUrls.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Id of the row AddSecondAdvert appends. It has to differ from the copied advert's id, since the
// counter file tells adverts apart by id.
const int kSecondId = 990;

// Drives the advert box of the element page through the real main window. SetUp picks one element
// with an advert and one without from the sample; a test then appends a second advert, brings it
// up with the next button and clicks its link. The item pointers come from the project opened in
// SetUp, so they are used only until TearDown opens the sample again. The advert table, its
// counter file and the language outlive a test, which is why TearDown puts them back.
class AdvertLinkInProgram : public ::testing::Test
{
  protected:
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TMatAdverts &ads = dmTormeli->MatAdverts();
    TPirdItem *withAdvert = nullptr;
    TPirdItem *withoutAdvert = nullptr;
    QString filter;

    void SetUp() override
    {
        env.OpenSample();
        TPirdProject *prj = dmTormeli->project();
        ASSERT_NE(prj, nullptr);
        for (int i = 0; i < prj->ItemsCount(); ++i) {
            auto *item = dynamic_cast<TPirdItem *>(prj->GetPirdItems(i));
            if (!item)
                continue;
            // A local filter keeps later elements from overwriting the one that belongs to
            // withAdvert.
            QString f;
            if (ads.IsAdvertAndGetFilter(item, f, QString())) {
                if (!withAdvert) {
                    withAdvert = item;
                    filter = f;
                }
            } else if (!withoutAdvert) {
                withoutAdvert = item;
            }
        }
        ASSERT_NE(withAdvert, nullptr);
        ASSERT_NE(withoutAdvert, nullptr);
        // What start-up asked (the file association, on a fresh machine) is
        // not the link's.
        form.Messages.clear();
    }

    // Runs even when an assertion in SetUp failed, hence the null check on withAdvert. The counter
    // file goes before the adverts are reloaded, so that the count of 1000 written by a test is
    // not read back.
    void TearDown() override
    {
        form.meOptionsLangFr->trigger();
        QFile::remove(ads.CounterFile());
        ads.LoadAdverts();
        // The page shows a shipped advert again, as the tests after this
        // one find it.
        if (withAdvert && form.SelectTreeNode(withAdvert, pnkElement))
            if (auto *next = form.findChild<QPushButton *>(QStringLiteral("bbNextAdvert")))
                next->click();
        form.Messages.clear();
        env.OpenSample();
    }

    // A second advert for the element, after the one the table has, with
    // the given link in every language; the counters make it the next one
    // shown.
    void AddSecondAdvert(const QString &link)
    {
        TMemTable &table = ads.taMatAdverts();
        const int first = ads.GetNextAdvertID(filter);
        // A fatal assertion in this helper leaves only the helper; the calling test carries on
        // with its next line.
        ASSERT_GE(first, 0);
        int row = -1;
        for (int r = 0; r < table.TotalRecordCount() && row < 0; ++r)
            if (table.PhysicalRecord(r).AsInteger(QStringLiteral("id")) == first)
                row = r;
        ASSERT_GE(row, 0);
        QVariantList values;
        // The values are collected in field order, as the row is appended by position. Fields
        // other than the id, names and links are copied from the first advert, so the new row
        // applies to the same elements. For name_fr, mid(5) leaves "fr" and the name becomes
        // "Second advert fr".
        for (int f = 0; f < table.FieldCount(); ++f) {
            const QString name = table.Field(f)->FieldName();
            if (name == QLatin1String("id"))
                values << kSecondId;
            else if (name.startsWith(QLatin1String("name_")))
                values << QStringLiteral("Second advert ") + name.mid(5);
            else if (name.startsWith(QLatin1String("link_")))
                values << link;
            else
                values << table.PhysicalRecord(row).Value(f);
        }
        table.AppendRecord(values);
        // Truncating drops all earlier counts: the first advert stands at 1000 and the new one has
        // no entry, so the new one is due next. The file is closed when the function returns,
        // before a test clicks the button.
        QFile counter(ads.CounterFile());
        ASSERT_TRUE(counter.open(QIODevice::WriteOnly | QIODevice::Truncate));
        counter.write(
            QStringLiteral("version=%1\r\n%2=1000\r\n").arg(ads.GetAdvertVersion()).arg(first).toUtf8());
    }

    // Gives null for an unknown name, and most callers use the result unchecked, so the names must
    // match the form's.
    QLabel *Label(const char *name) { return form.findChild<QLabel *>(QLatin1String(name)); }

    // The element page of the element with adverts, on the second advert.
    void ShowSecondAdvert()
    {
        ASSERT_TRUE(form.SelectTreeNode(withAdvert, pnkElement));
        auto *next = form.findChild<QPushButton *>(QStringLiteral("bbNextAdvert"));
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(next->isVisible());
        QTest::mouseClick(next, Qt::LeftButton);
        // Only the start of the name is compared, because its ending varies with the language.
        ASSERT_TRUE(WaitUntil([this] { return Label("laAdvertName")->text().startsWith("Second advert"); }));
    }
};

} // namespace

TEST_F(AdvertLinkInProgram, OpensTheShownAdvertAfterAnElementWithoutAdvert)
{
    AddSecondAdvert(QStringLiteral("https://example.org/second"));
    ShowSecondAdvert();
    // The focus passes through an element without advert and comes back.
    ASSERT_TRUE(form.SelectTreeNode(withoutAdvert, pnkElement));
    // The hidden box shows that the page really moved to the other element before coming back.
    EXPECT_FALSE(form.findChild<QGroupBox *>(QStringLiteral("gb__Advert"))->isVisible());
    ASSERT_TRUE(form.SelectTreeNode(withAdvert, pnkElement));
    QLabel *link = Label("la__AdvertLink");
    ASSERT_TRUE(link->isVisible());
    // The second advert must still be shown without another click on the button, or the link below
    // would be tested on the wrong advert.
    EXPECT_EQ(Label("laAdvertName")->text(), QStringLiteral("Second advert fr"));

    TOpenedUrls recorder({"http", "https", "mailto", "file"});
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return !recorder.urls.isEmpty(); }));
    // Comparing the whole list also catches a link opened twice.
    EXPECT_EQ(recorder.urls, QStringList{QStringLiteral("https://example.org/second")});
    EXPECT_TRUE(form.Messages.isEmpty()) << form.Messages.join('\n').toStdString();
}

TEST_F(AdvertLinkInProgram, ALinkThatCannotBeOpenedSaysSo)
{
    // Each case pairs a language with a link to refuse and the start of the message expected in
    // that language; the last one has no link at all.
    const struct {
        QAction *language;
        const char *link;
        const char *says;
    } cases[] = {
        {form.meOptionsLangFr, "ftp://example.org/doc", "Le lien de la publicité n'a pas pu être ouvert"},
        {form.meOptionsLangDe, "file:///etc/passwd", "Der Link der Werbung konnte nicht geöffnet werden"},
        {form.meOptionsLangEn, "", "The advert's link could not be opened"},
    };
    // Here ftp is recorded too, so an attempt to open the first case's link would show up in the
    // list.
    TOpenedUrls recorder({"http", "https", "mailto", "file", "ftp"});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        // Each round starts from reloaded adverts, since the appended row has the same id every
        // time.
        ads.LoadAdverts();
        AddSecondAdvert(QString::fromUtf8(c.link));
        c.language->trigger();
        ShowSecondAdvert();
        // Cleared after the page is up, so that the single message counted below comes from the
        // click.
        form.Messages.clear();
        recorder.urls.clear();
        QTest::mouseClick(Label("la__AdvertLink"), Qt::LeftButton);
        EXPECT_TRUE(WaitUntil([&] { return !form.Messages.isEmpty(); }));
        EXPECT_TRUE(recorder.urls.isEmpty()) << recorder.urls.join(' ').toStdString();
        ASSERT_EQ(form.Messages.size(), 1);
        EXPECT_TRUE(form.Messages.first().startsWith(QString::fromUtf8(c.says)))
            << form.Messages.first().toStdString();
        // Every string contains the empty one, so the check would prove nothing for the case
        // without a link.
        if (*c.link) {
            EXPECT_TRUE(form.Messages.first().contains(QString::fromUtf8(c.link)))
                << form.Messages.first().toStdString();
        }
    }
}
