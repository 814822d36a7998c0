#pragma once

// Parts of a page side by side where the width allows, else each below the
// one before: a page keeps the parts beside each other on a large screen
// and needs no more width than its widest part on a small one. Its height
// follows the width it is given (height for width), so that a scroll area
// around the page gives it the height of the arrangement.

#include <QList>
#include <QWidget>

#include <utility>

class QBoxLayout;

class TAdaptiveRow : public QWidget
{
  public:
    // The parts are taken in (reparented), each with its stretch; the
    // stretches share the room between them, the alignment places each in
    // its share.
    TAdaptiveRow(const QList<std::pair<QWidget *, int>> &parts, QWidget *parent = nullptr,
                 Qt::Alignment alignment = {});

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
    QList<QSize> ShownMinimums() const;
    bool FitsSideBySide(int width) const;
    void Arrange(int width);

    QList<QWidget *> FParts;
    QBoxLayout *FLayout;
};

// Two parts: the second beside the first, or below it.
class TAdaptivePair : public TAdaptiveRow
{
  public:
    TAdaptivePair(QWidget *first, int firstStretch, QWidget *second, int secondStretch,
                  QWidget *parent = nullptr, Qt::Alignment alignment = {})
        : TAdaptiveRow({{first, firstStretch}, {second, secondStretch}}, parent, alignment)
    {
    }
};
