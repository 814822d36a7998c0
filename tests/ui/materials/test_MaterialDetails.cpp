// The details page of a material: the page of a fixture entry whose texts
// and addresses hold "&", "<" and quotes, the icons the view answers, and
// what a click on a link may open.

#include "BrowserFixture.h"

#include "ui/materials/MaterialDetails.h"
#include "ui/materials/MaterialSearch.h"

#include <QTextDocument>

using namespace BrowserIds;

namespace
{

class MaterialDetailsTest : public BrowserFixture
{
  protected:
    TDetailsContext Context(bool dev = true) const
    {
        TDetailsContext ctx;
        ctx.Language = QStringLiteral("fr");
        ctx.DevVersion = dev;
        ctx.Database = TLCADataBase::dbKBOB;
        ctx.DataVersion = TLCADataVersion::datKBOB2022v62;
        ctx.CalcValueText = [](int row) { return QStringLiteral("calc%1").arg(row); };
        return ctx;
    }
};

} // namespace

TEST_F(MaterialDetailsTest, PageOfAnEntryWithEscapedTextsAndAddresses)
{
    QString html;
    ASSERT_TRUE(BuildDetailsHtml(Mat(Plaster), Context(), html));
    EXPECT_GOLDEN(QStringLiteral("matbrowser/plaster-details.html"), html.toUtf8());
    // The link of another language and the picture link are left out.
    EXPECT_FALSE(html.contains(QLatin1String("de.pdf")));
    EXPECT_FALSE(html.contains(QLatin1String("photo.png")));
    // Every text and address is escaped for its place.
    EXPECT_FALSE(html.contains(QLatin1String("<fin>")));
    EXPECT_TRUE(html.contains(QLatin1String("href=\"http://example.org/fiche?a=1&amp;b=&quot;2&quot;\"")));
}

TEST_F(MaterialDetailsTest, PageOnlyWithSomethingToShow)
{
    QString html;
    EXPECT_FALSE(BuildDetailsHtml(nullptr, Context(), html));
    EXPECT_TRUE(html.isEmpty());
    // The air-free film has geometry and thermal values: a page.
    EXPECT_TRUE(BuildDetailsHtml(Mat(Film), Context(false), html));
    EXPECT_TRUE(html.contains(QLatin1String("Thermique")));
    // No LCA section without a code for the project's data version.
    TDetailsContext old = Context(false);
    old.DataVersion = TLCADataVersion::datKBOB2016;
    EXPECT_TRUE(BuildDetailsHtml(Mat(Wool), old, html));
    EXPECT_FALSE(html.contains(QLatin1String("calc1")));
    EXPECT_TRUE(BuildDetailsHtml(Mat(Wool), Context(false), html));
    EXPECT_TRUE(html.contains(QLatin1String("calc1")));
    EXPECT_FALSE(html.contains(QLatin1String("Material-Id")));
}

TEST(MaterialDetailsText, HtmlEscapeEscapesTheAmpersandAndBreaksLines)
{
    EXPECT_EQ(HtmlEscape(QStringLiteral("a & b <c>\r\nd\ne")),
              QStringLiteral("a &amp; b &lt;c&gt;<BR>d<BR>e"));
    EXPECT_EQ(HtmlAttributeEscape(QStringLiteral("x?a=1&b=\"2\"'")),
              QStringLiteral("x?a=1&amp;b=&quot;2&quot;&#39;"));
}

TEST(MaterialDetailsView, AnswersOnlyItsOwnIcons)
{
    TDetailsBrowser view;
    EXPECT_FALSE(view.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("0"))).isNull());
    EXPECT_FALSE(view.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("1"))).isNull());
    for (const char *other : {"2", "-1", "http://example.org/photo.png", "file:///tmp/x.png", "x.png"})
        EXPECT_TRUE(view.loadResource(QTextDocument::ImageResource, QUrl(QLatin1String(other))).isNull())
            << other;
    EXPECT_TRUE(view.loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("0"))).isNull());
    EXPECT_TRUE(
        view.loadResource(QTextDocument::HtmlResource, QUrl(QStringLiteral("http://example.org"))).isNull());
}

TEST(MaterialDetailsLinks, OnlyWebAndMailAddressesOpen)
{
    const struct {
        const char *href;
        const char *target;
    } rows[] = {
        {"http://example.org/a?b=1", "http://example.org/a?b=1"},
        {"https://example.org", "https://example.org"},
        {"www.example.org/info", "http://www.example.org/info"},
        // An address beginning with "mailto:" gets no "http://".
        {"mailto:info@example.org", "mailto:info@example.org"},
        {"MAILTO:info@example.org", "MAILTO:info@example.org"},
        {" https://example.org/x ", "https://example.org/x"},
        {"file:///etc/passwd", ""},
        {"/etc/passwd", ""},
        {"ftp://example.org/f", ""},
        {"smb://server/share", ""},
        {"javascript:alert(1)", ""},
        {"C:\\Windows\\calc.exe", ""},
        {"", ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.href);
        const QUrl target = DetailsLinkTarget(QLatin1String(r.href));
        if (*r.target)
            EXPECT_EQ(target, QUrl(QLatin1String(r.target)));
        else
            EXPECT_TRUE(target.isEmpty()) << target.toString().toStdString();
    }
}
