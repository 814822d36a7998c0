#pragma once

// Two parts of a page side by side where the width allows, else the
// second below the first: a page keeps the parts beside each other on a
// large screen and needs no more width than its widest part on a small one.
// Its height follows the width it is given (height for width), so that a
// scroll area around the page gives it the height of the arrangement.

#include <QWidget>

class QBoxLayout;

class TAdaptivePair : public QWidget
{
  public:
    // Both parts are taken in (reparented); the stretches share the room
    // between them, the alignment places each in its share.
    TAdaptivePair(QWidget *first, int firstStretch, QWidget *second, int secondStretch,
                  QWidget *parent = nullptr, Qt::Alignment alignment = {});

    bool SideBySide() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    // The shown parts' minimum sizes.
    QSize FirstMin() const;
    QSize SecondMin() const;
    bool FitsSideBySide(int width) const;
    void Arrange(int width);

    QWidget *FFirst;
    QWidget *FSecond;
    QBoxLayout *FLayout;
};
