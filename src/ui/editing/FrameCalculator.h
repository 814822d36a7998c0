#pragma once

// The frame calculator: a window described by its outer size, its frame
// profile widths and its numbers of mullions, with the frame and glazing
// shares and areas, the glass edge length and the panes shown live. The
// window element derives its area, frame share and spacer length from the
// same eleven values with the same geometry.

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QPushButton;
class TNumericEdit;

// The eleven dimensions (lengths in cm): N1 vertical and N2 horizontal
// mullions, C1 outer width, D1 body height, B1 band above the body, B2 and
// B4 bottom and top frame, B3 horizontal mullion, A1 and A3 left and right
// frame, A2 vertical mullion.
struct TFrameDimensions {
    double N1 = 0, N2 = 0, C1 = 0, D1 = 0, B1 = 0, B2 = 0, B3 = 0, B4 = 0, A1 = 0, A2 = 0, A3 = 0;
};

class TfmFrameCalculator : public QDialog
{
    Q_OBJECT
  public:
    explicit TfmFrameCalculator(QWidget *parent = nullptr);

    // Puts the values into the edits without computing, then computes once.
    void SetDimensions(const TFrameDimensions &d);
    TFrameDimensions Dimensions() const;
    void SetWindowName(const QString &name);
    // Without cancel: no Cancel button and no close box.
    void SetCancelAllowed(bool allowed);
    void CalcFrame();
    void bu__copyClick();

    TNumericEdit *N1, *N2, *C1, *D1, *B1, *B2, *B3, *B4, *A1, *A2, *A3;
    QLabel *laFrmPour, *laFrmm2, *laGlzPour, *laGlzm2, *laGlzmInterc, *laGlz1, *laGlz2, *laGlz3;
    QLabel *laWinName;
    QPushButton *bb__Ok, *bb__Cancel, *bb__Print, *bu__copy;

  private:
    bool FLoading = false;
    QString FNameWin;
};

// Edits the dimensions in the modal calculator titled with the window's
// name; true on OK, the dimensions then written back. The test seam
// replaces the modal run (nullptr restores it).
bool EditFrameDimensions(TFrameDimensions &dims, bool allowCancel, const QString &nameWin,
                         QWidget *parent = nullptr);
using TFrameCalculatorRun = bool (*)(TfmFrameCalculator &);
void SetFrameCalculatorRun(TFrameCalculatorRun run);
