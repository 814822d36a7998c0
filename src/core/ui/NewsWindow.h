#pragma once

// The news window: the maker's news page, fetched by the program's HTTP
// client (with the user's proxy settings) and shown as rich text. The page
// is shown as it came: no picture, style sheet or other file is fetched for
// it, remote or local. A click on a link opens http, https and mailto links
// in the desktop's programs and nothing else; nothing navigates inside the
// window. While the page is fetched the window answers as usual; a failed
// fetch shows why in the window.

#include <QDialog>
#include <QTextBrowser>

class QPushButton;
class THttpClient;

// A text browser that never loads anything besides the text it is given.
class TNewsBrowser : public QTextBrowser
{
    Q_OBJECT

  public:
    explicit TNewsBrowser(QWidget *parent = nullptr);
    QVariant loadResource(int type, const QUrl &name) override;
    // What was asked for and refused (for the tests).
    int RefusedResources() const { return FRefused; }

  private:
    int FRefused = 0;
};

class TfmNews : public QDialog
{
    Q_OBJECT

  public:
    explicit TfmNews(QWidget *parent = nullptr);
    ~TfmNews() override;

    // The page to show (https; an http address is asked for as https).
    QString FURL;
    TNewsBrowser *WebNews;
    QPushButton *bb__close;

    // Whether the page is still being fetched.
    bool Loading() const;
    // Opens a clicked link when it is an http, https or mailto one.
    void LinkClicked(const QUrl &url);

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void Navigate();

    THttpClient *FClient;
    bool FNavigated = false;
};

// Shows the page in the news window, modally.
void ShowNewsPage(const QString &URL, QWidget *parent = nullptr);

// How the news window opens a link it allows (tests install their own;
// nullptr puts the desktop's back).
void SetNewsLinkOpener(void (*Opener)(const QString &URL));
