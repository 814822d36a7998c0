// A window producer's page: its text, the links it opens and its logo.

#include "ui/materials/WinDBRessellers.h"

#include "support/MaterialFakes.h"
#include "support/OpenedUrls.h"
#include "support/TestSupport.h"

#include "materials/WindowsDB.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{

class WinDBRessellers : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(winDB.LoadFromWDBFile(TestDataPath(QStringLiteral("windblist/ab.WDB")), nullptr));
        producer = winDB.GetWinProducerById(QStringLiteral("P1"));
        ASSERT_NE(producer, nullptr);
    }
    QTemporaryDir tmp;
    FakeMaterialAppCore texts;
    TScopedHost<IAppTexts> textsInstall{texts};
    TWinDBList winDB{tmp.path(), tmp.path(), nullptr};
    TWinProducer *producer = nullptr;
};

} // namespace

TEST_F(WinDBRessellers, PageText)
{
    // Two French links joined, a German one left out; a reseller without
    // text and with links of other languages only ("FR" is not "fr"); an
    // address of two lines split by LF alone; "&" and "<" in the name.
    const QString page = ProducerResellersPage(*producer, QStringLiteral("fr"));
    EXPECT_GOLDEN(QStringLiteral("windblist/ab_page_fr.html"), page.toUtf8());
    EXPECT_TRUE(page.contains(QStringLiteral("<b>Menuiserie A &amp; B &lt;Nord&gt;</b>")));
    EXPECT_TRUE(
        page.contains(QStringLiteral("Rue du Verre 12\r\n<br>Case postale 7<br>1003 <u>Lausanne</u><br>")));
    EXPECT_TRUE(
        page.contains(QStringLiteral("www.ab.example/frhttps://ab.example/catalogue?a=1&amp;b=2</td></tr>")));
    EXPECT_FALSE(page.contains(QStringLiteral("www.ab.example/de")));
    EXPECT_FALSE(page.contains(QStringLiteral("www.sud.example")));
    EXPECT_TRUE(
        page.contains(QStringLiteral("<td>  &nbsp;\r\n</td></tr>"))); // the second reseller's empty text

    // Without resellers: the producer row and the spacer row.
    producer->WinRessellers.Clear();
    const QString alone = ProducerResellersPage(*producer, QStringLiteral("de"));
    EXPECT_TRUE(
        alone.endsWith(QStringLiteral("</td></tr>\r\n<tr><td>&nbsp;</td></tr>\r\n</table></body></html>")));
    EXPECT_TRUE(alone.contains(QStringLiteral("<td width=\"50%\">  &nbsp;<br>www.ab.example/de</td></tr>")));
}

TEST_F(WinDBRessellers, LinksOpenOnlyWebAndMail)
{
    TOpenedUrls recorder({"http", "https", "mailto", "file", "ftp"});
    struct Case {
        const char *link;
        const char *opened; // empty: nothing
    };
    const Case cases[] = {
        {"www.ab.example/fr", "http://www.ab.example/fr"},
        {"https://ab.example/x", "https://ab.example/x"},
        {"mailto:info@ab.example", "mailto:info@ab.example"},
        {"file:///etc/passwd", ""},
        {"ftp://ab.example/file", ""},
        {"javascript:alert(1)", ""},
        {"", ""},
    };
    TfmWinDBRessellers form;
    for (const Case &c : cases) {
        recorder.urls.clear();
        form.laHTMLGlobalHotSpotClick(QLatin1String(c.link));
        EXPECT_EQ(recorder.urls, *c.opened ? QStringList{QLatin1String(c.opened)} : QStringList()) << c.link;
    }
    EXPECT_FALSE(form.View()->openLinks());
}

TEST_F(WinDBRessellers, LogoFollowsThePicture)
{
    TfmWinDBRessellers form;
    const QString logo = tmp.filePath(QStringLiteral("logo.png"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(logo));
    producer->imLogo = logo;
    form.ShowProducer(*producer, QStringLiteral("fr"));
    EXPECT_EQ(form.TopPanel()->height(), 30);
    EXPECT_FALSE(form.Logo()->pixmap().isNull());
    EXPECT_TRUE(form.View()->toPlainText().contains(QStringLiteral("Menuiserie A & B <Nord>")));

    // A missing file counts as no logo: empty area, page shown.
    producer->imLogo = tmp.filePath(QStringLiteral("gone.png"));
    form.ShowProducer(*producer, QStringLiteral("fr"));
    EXPECT_EQ(form.TopPanel()->height(), 0);
    EXPECT_TRUE(form.Logo()->pixmap().isNull());
    EXPECT_TRUE(form.View()->toPlainText().contains(QStringLiteral("Revendeur Nord")));

    // No producer: nothing is shown (no modal window waits here).
    ShowProducerResellers(nullptr, QStringLiteral("fr"), nullptr);
}
