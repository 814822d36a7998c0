#pragma once

// A check box whose caption, a sentence, wraps onto further lines where
// the box is narrower than the caption: the caption never widens its page
// nor is cut. A click anywhere on the box, its caption included, toggles it.

#include <QCheckBox>

class TWrappingCheckBox : public QCheckBox
{
  public:
    explicit TWrappingCheckBox(const QString &text, QWidget *parent = nullptr);

    // As wide as the indicator and the caption's longest word.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

  private:
    // Where the caption goes in a box of that size.
    QRect CaptionRect(const QSize &size) const;
    // The height of the caption's first line and of the indicator beside it.
    int FirstLineHeight() const;
    int CaptionHeight(int width) const;
};
