#pragma once

// A window producer's page: its logo, address, contacts, text and web links
// in one language, then the same for each of its resellers.

#include <QDialog>
#include <QString>

class QLabel;
class QTextBrowser;
class QWidget;
class TWinProducer;

// The page's HTML. Texts from the producer's file are escaped; the web
// links of the language (its code compared exactly) are shown as text.
QString ProducerResellersPage(const TWinProducer &producer, const QString &lang);

// The address a link of the page opens ("http://" put before one without
// "://"); empty for anything but an http, https or mailto link.
QString ProducerLinkTarget(const QString &link);

class TfmWinDBRessellers : public QDialog
{
    Q_OBJECT
  public:
    explicit TfmWinDBRessellers(QWidget *parent = nullptr);

    // Loads the page and the logo file (a missing or unreadable one leaves
    // the logo area empty).
    void ShowProducer(const TWinProducer &producer, const QString &lang);
    QTextBrowser *View() const { return FView; }
    QLabel *Logo() const { return FLogo; }
    QWidget *TopPanel() const { return FTop; }

    // Opens the clicked link in the desktop's browser or mail program.
    void laHTMLGlobalHotSpotClick(const QString &link);

  private:
    QWidget *FTop;
    QLabel *FLogo;
    QTextBrowser *FView;
};

// The page of the producer, modal over parent; nothing for a null producer.
void ShowProducerResellers(const TWinProducer *producer, const QString &lang, QWidget *parent);
