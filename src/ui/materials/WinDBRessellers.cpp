/*
 * Turns a window producer's record into one HTML string and shows it in a dialog, with the logo
 * above it. ShowProducerResellers creates the dialog, ShowProducer fills the view with what
 * ProducerResellersPage returns, and a clicked link goes through laHTMLGlobalHotSpotClick to
 * ProducerLinkTarget, which decides whether anything is opened. Texts of the record pass through
 * Esc as they join the page, so the small helpers return finished HTML that must not be escaped a
 * second time.
 */
#include "ui/materials/WinDBRessellers.h"

#include "common/AppTexts.h"
#include "common/FileUtils.h"
#include "common/widgets/Guarded.h"
#include "materials/WindowsDB.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace
{

const QString CrLf = QStringLiteral("\r\n");

QString Esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// The record's address lines, one per line of the page.
QString AddressBlock(const TWinAddress &address)
{
    // Escaping comes first, so that the <br> tags added below remain markup. Line ends are then
    // reduced to "\n", CRLF before a lone CR: the other order would make two breaks of one CRLF.
    // "a\r\nb\rc" becomes "a", "b" and "c", each followed by one <br>.
    QString lines = Esc(address.AddressLines);
    lines.replace(CrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines.replace(QLatin1Char('\n'), CrLf + QStringLiteral("<br>"));
    return lines + QStringLiteral("<br>");
}

QString ContactLines(const TWinAddress &address)
{
    // The labels are the program's own translated texts and go in unescaped; only the record's
    // values are escaped. A line is written even when its value is empty, so the label then stands
    // alone.
    return AppTexts().Translate(QStringLiteral("phone"), QStringLiteral("Tél:")) + QLatin1Char(' ') +
           Esc(address.Phone) + QStringLiteral("<br>") +
           AppTexts().Translate(QStringLiteral("fax"), QStringLiteral("Fax:")) + QLatin1Char(' ') +
           Esc(address.Fax) + QStringLiteral("<br>") +
           AppTexts().Translate(QStringLiteral("emAil"), QStringLiteral("Email:")) + QLatin1Char(' ') +
           Esc(address.EMail) + QStringLiteral("<br>");
}

QString InfoText(const QString &info)
{
    // A non-breaking space stands in for a missing text, so that the cell still has a line to
    // show.
    return info.isEmpty() ? QStringLiteral(" &nbsp;") : Esc(info);
}

QStringList LinksOf(const TWinWebInfoList &links, const QString &lang)
{
    QStringList out;
    for (int i = 0; i < links.Count(); ++i)
        if (links.Objects(i)->lang == lang)
            out << Esc(links.Objects(i)->href);
    return out;
}

// A view that shows the page and nothing from anywhere else.
class TLocalTextBrowser : public QTextBrowser
{
  public:
    using QTextBrowser::QTextBrowser;
    // QTextBrowser asks here for the images, style sheets and documents a page names. The empty
    // variant answers that there is none, so neither the disk nor the network is read.
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

// The page is a single table: a row for the producer (name, address with contacts, text with
// links), a blank row, then a row for each reseller in the record's order. Nothing but the string
// is produced, so the page can be checked without a window.
QString ProducerResellersPage(const TWinProducer &producer, const QString &lang)
{
    QString s;
    s += QStringLiteral("<html><head><style type=\"text/css\"><!--");
    s += QStringLiteral(
        ".tablebrownSummary {font-family: \"Trebuchet MS\", Arial, Helvetica, sans-serif; float: left; "
        "margin: 0; padding: 0; border-top: 1px solid #B3A979; border-right: 1px solid #B3A979;} "
        ".tablebrownSummary th {font-size: 10pt; font-weight: normal; text-align: center; color: #FFFFFF; "
        "background-color: #B3A979; padding: 1px 8px;} "
        ".tablebrownSummary td {font-size: 8pt; padding: 1px 8px; border-left: 1px solid #B3A979; "
        "border-bottom: 1px solid #B3A979;} "
        ".center {text-align: center;} .right {text-align: right;}");
    s += QStringLiteral("--></style></head><body>") + CrLf;
    s += CrLf + QStringLiteral("<table class=\"tablebrownSummary\" cellpadding=\"0\" cellspacing=\"0\" "
                               "border=\"0\" border=\"0\">");

    const TWinAddress &a = producer.Address;
    s += CrLf + QStringLiteral("  <tr><td width=\"25%\"><b>") + Esc(producer.name) +
         QStringLiteral("</b></td>");
    s += CrLf + QStringLiteral("  <td width=\"25%\">") + AddressBlock(a) + Esc(a.CP) + QLatin1Char(' ') +
         QStringLiteral("<u>") + Esc(a.City) + QStringLiteral("</u><br>") + ContactLines(a);
    s += QStringLiteral("</td><td width=\"50%\"> ") + InfoText(producer.getInfoValue(lang)) +
         QStringLiteral("<br>") + LinksOf(producer.Webinfos, lang).join(QString());
    s += QStringLiteral("</td></tr>");

    // The blank row separates the producer from its resellers; it is written even when there are
    // none.
    s += CrLf + QStringLiteral("<tr><td>&nbsp;</td></tr>");

    for (int i = 0; i < producer.WinRessellers.Count(); ++i) {
        const TWinResseller &r = *producer.WinRessellers.Objects(i);
        s += CrLf + QStringLiteral("  <tr>") + CrLf + QStringLiteral("<td><i>") + Esc(r.name) +
             QStringLiteral("</i></td>");
        s += CrLf + QStringLiteral("<td>") + AddressBlock(r.Address) + ContactLines(r.Address);
        s += CrLf + QStringLiteral("<td> ") + InfoText(r.getInfoValue(lang));
        for (const QString &link : LinksOf(r.Webinfos, lang))
            s += CrLf + QStringLiteral("<br>") + link;
        s += CrLf + QStringLiteral("</td></tr>");
    }
    s += CrLf + QStringLiteral("</table></body></html>");
    return s;
}

QString ProducerLinkTarget(const QString &link)
{
    QString target = link.trimmed();
    if (target.isEmpty())
        return {};
    // A mail link has no "://" of its own and would be spoilt by the prefix.
    if (!target.contains(QLatin1String("://")) &&
        !target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        target.prepend(QStringLiteral("http://"));
    const QString scheme = QUrl(target).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
        scheme != QLatin1String("mailto"))
        return {};
    // ShellOpenTarget has the last word: its result is only tested for being empty, and the caller
    // gets target as built above.
    return ShellOpenTarget(target).isEmpty() ? QString() : target;
}

TfmWinDBRessellers::TfmWinDBRessellers(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmWinDBRessellers"));
    // The design caption was the form's own name: the user reads words.
    setWindowTitle(
        TranslateNM(QStringLiteral("fmWinDBRessellers_caption"), QStringLiteral("Fabricant et revendeurs")));
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    FTop = new QWidget(this);
    FTop->setObjectName(QStringLiteral("paTop"));
    auto *top = new QHBoxLayout(FTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch(1);
    FLogo = new QLabel(FTop);
    FLogo->setObjectName(QStringLiteral("imProducer"));
    FLogo->setAlignment(Qt::AlignCenter);
    top->addWidget(FLogo);
    // The logo panel starts with no height; ShowProducer gives it the height of the picture it
    // loads.
    FTop->setFixedHeight(0);
    main->addWidget(FTop);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    auto *gap = new QWidget(this);
    gap->setFixedWidth(25);
    middle->addWidget(gap);
    FView = new TLocalTextBrowser(this);
    FView->setObjectName(QStringLiteral("laHTMLGlobal"));
    // With both switches off the view neither navigates nor opens a link by itself. A click only
    // emits anchorClicked, and the connection below takes it to laHTMLGlobalHotSpotClick.
    FView->setOpenLinks(false);
    FView->setOpenExternalLinks(false);
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    FView->document()->setDefaultFont(font);
    middle->addWidget(FView, 1);
    main->addLayout(middle, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 6, 8, 6);
    bottom->addStretch(1);
    auto *close = new QPushButton(TranslateNM(QStringLiteral("close"), QStringLiteral("&Fermer")), this);
    close->setObjectName(QStringLiteral("bb__close"));
    bottom->addWidget(close);
    main->addLayout(bottom);
    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    main->addWidget(status);

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(FView, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        Guarded(this, [this, url] { laHTMLGlobalHotSpotClick(url.toString()); });
    });
    resize(662, 599);
}

void TfmWinDBRessellers::ShowProducer(const TWinProducer &producer, const QString &lang)
{
    FView->setHtml(ProducerResellersPage(producer, lang));
    QPixmap logo;
    // An empty path or a failed load leaves the pixmap null. It is set on the label all the same,
    // which removes the logo of a producer shown earlier, and the panel then shrinks to height 0.
    if (!producer.imLogo.isEmpty())
        logo.load(producer.imLogo);
    FLogo->setPixmap(logo);
    FTop->setFixedHeight(logo.isNull() ? 0 : logo.height());
}

void TfmWinDBRessellers::laHTMLGlobalHotSpotClick(const QString &link)
{
    const QString target = ProducerLinkTarget(link);
    if (!target.isEmpty())
        ShellOpen(target);
}

void ShowProducerResellers(const TWinProducer *producer, const QString &lang, QWidget *parent)
{
    if (!producer)
        return;
    // The dialog lives on the stack and exec returns once it is closed. The page is built before
    // that, so the window does not go back to the record while it is open.
    TfmWinDBRessellers form(parent);
    form.ShowProducer(*producer, lang);
    if (parent) {
        // The window's corner is put half its own size away from the centre of the parent's frame:
        // at 662 x 599 that is 331 to the left and 299 up.
        const QPoint centre = parent->frameGeometry().center();
        form.move(centre - QPoint(form.width() / 2, form.height() / 2));
    }
    form.exec();
}
