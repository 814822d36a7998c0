/*
 * Fetches one web page and shows it as rich text in a dialog whose links open outside it.
 * ShowNewsPage sets the address before exec(), and the first showEvent starts Navigate(), so FURL
 * has to be set before the dialog is shown. The reply arrives in a callback that replaces the
 * waiting text with the page or with an error message. A click goes through anchorClicked to
 * LinkClicked, which filters the address and hands it to gLinkOpener, one function pointer shared
 * by all the windows.
 */
#include "core/ui/NewsWindow.h"

#include "core/HttpClient.h"
#include "core/NetworkSettings.h"
#include "core/ProxyParams.h"
#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/FileUtils.h"
#include "common/Translater.h"
#include "common/Win1252.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace
{
void DesktopOpenLink(const QString &URL)
{
    ShellOpen(URL);
}

void (*gLinkOpener)(const QString &) = DesktopOpenLink;

// The page's text by the character set it names; a set the converters do not
// know (the maker's windows-1252 pages) is read as Windows-1252.
QString PageText(const QByteArray &body)
{
    if (const std::optional<QStringConverter::Encoding> enc = QStringConverter::encodingForHtml(body)) {
        QStringDecoder decoder(*enc);
        return decoder.decode(body);
    }
    return Win1252::toUnicode(body);
}
} // namespace

void SetNewsLinkOpener(void (*Opener)(const QString &URL))
{
    // gLinkOpener is kept non-null here, because LinkClicked calls it without a check.
    gLinkOpener = Opener ? Opener : DesktopOpenLink;
}

TNewsBrowser::TNewsBrowser(QWidget *parent) : QTextBrowser(parent)
{
    // With openLinks off, the browser emits anchorClicked but does not load the target in place of
    // the page.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setSearchPaths({});
}

QVariant TNewsBrowser::loadResource(int, const QUrl &)
{
    // A page from outside names no picture, style sheet or file the program
    // would fetch or read for it.
    ++FRefused;
    return {};
}

TfmNews::TfmNews(QWidget *parent) : QDialog(parent), FClient(new THttpClient(this))
{
    setObjectName(QStringLiteral("fmNews"));
    setWindowTitle(QStringLiteral("News"));
    resize(820, 620);
    auto *main = new QVBoxLayout(this);
    WebNews = new TNewsBrowser(this);
    WebNews->setObjectName(QStringLiteral("WebNews"));
    main->addWidget(WebNews, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bb__close = new QPushButton(QStringLiteral("&Fermer"), this);
    bb__close->setObjectName(QStringLiteral("bb__close"));
    bb__close->setDefault(true);
    buttons->addWidget(bb__close);
    main->addLayout(buttons);
    connect(bb__close, &QPushButton::clicked, this, &QDialog::accept);
    connect(WebNews, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) { LinkClicked(url); });
    // Done last, when the window's controls and their captions exist.
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
}

TfmNews::~TfmNews() = default;

bool TfmNews::Loading() const
{
    return FClient->Busy();
}

void TfmNews::LinkClicked(const QUrl &url)
{
    // Relative links belong to the page's site.
    const QUrl target = QUrl(FURL).resolved(url);
    const QString scheme = target.scheme().toLower();
    // A mailto address has no host, so it is tested apart from the web schemes, which must have
    // one.
    const bool web =
        (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !target.host().isEmpty();
    if (web || scheme == QLatin1String("mailto"))
        gLinkOpener(target.toString());
}

void TfmNews::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the window is shown again; the flag keeps it to one fetch.
    if (!FNavigated) {
        FNavigated = true;
        Navigate();
    }
}

void TfmNews::Navigate()
{
    WebNews->setPlainText(AppTexts().Translate(QStringLiteral("Loading"), QStringLiteral("Chargement")) +
                          QStringLiteral("..."));
    TProxyParams proxy;
    LoadProxyParams(proxy);
    QString shown;
    ApplyProxyParams(*FClient, proxy, shown);
    THttpGetOptions options;
    options.Kind = THttpKind::NewsPage;
    FClient->Get(
        FURL,
        [this](const THttpResult &result) {
            // A reply with another status, such as 404, counts as a failure even though the
            // transfer itself succeeded.
            if (result.ok && result.value.Status == 200) {
                WebNews->setHtml(PageText(result.value.Body));
                return;
            }
            WebNews->setPlainText(NetworkText(QStringLiteral("NewsUnavailable"),
                                              QStringLiteral("Les nouvelles n'ont pas pu être chargées : %s"),
                                              result.error));
        },
        options);
}

void ShowNewsPage(const QString &URL, QWidget *parent)
{
    // exec() returns when the window is closed, so the window can live on the stack.
    TfmNews window(parent);
    window.FURL = URL;
    window.exec();
}
