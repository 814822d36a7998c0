#pragma once

// The small window that shows the progress of a long loop of calculations
// run on the user-interface thread and lets the user ask it to stop. The
// loop drives it: the maximum, the position with a caption, and after each
// step whether cancel was pressed. Each update lets pending events through
// once, so the window repaints and its cancel button (or Escape) works. It
// is application-modal while shown: the rest of the program waits.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TfmIncertProgress : public QDialog
{
    Q_OBJECT
  public:
    explicit TfmIncertProgress(QWidget *parent = nullptr);

    QLabel *laValue;
    QProgressBar *ProgressBar;
    QPushButton *bb__Cancel;

    // Cancel cleared, position 0, maximum 1000, label empty.
    void reset();
    // With showPosition the label shows "position/maximum" instead of the
    // caller's captions.
    void SetMaximum(int maximum, bool showPosition);
    // False once cancel was asked (until reset).
    bool setPosition(int position, const QString &caption);
    bool stepIt();
    bool WantCancel() const { return FWantCancel; }

  protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void RefereshEvt();
    void ShowPosition();
    bool FWantCancel = false;
    bool FShowPositionProgress = false;
};
