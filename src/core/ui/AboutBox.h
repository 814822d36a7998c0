#pragma once

// The About box, also the start-up splash: product, version, word size and
// credits; during start-up it shows the loading messages. Any left click on
// it (its frame included) closes it.

#include <QDialog>

class QLabel;
class QTimer;

class TfmAbout : public QDialog
{
    Q_OBJECT

  public:
    explicit TfmAbout(QWidget *parent = nullptr);
    ~TfmAbout() override;

    // Shows Text as loading message at once, even while start-up code runs
    // without returning to the event loop.
    void ShowProgress(const QString &txt, int position = 0, int maxposition = 0);
    // ElapsedTime: milliseconds since the splash appeared. Above 3000 the
    // box closes at once, otherwise when 3000 ms have passed in all.
    void closeDelayed(int ElapsedTime);
    // Removes the click watch, hides the loading message and the box.
    void CloseAbout();

    QLabel *laPrgVer, *laWinVersion, *laLoading, *laProduct, *laCredits;
    QTimer *tmCloseDelayed;

  protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

  private:
    void StopWatching();

    QString FPrgVer;
    bool FWatching = false;
};
