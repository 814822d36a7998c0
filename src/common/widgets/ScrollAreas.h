#pragma once

// The scroll areas of pages: a page whose content scrolls where the window
// gives it less room than its controls need, and a column that scrolls up
// and down beside other parts.

#include <QScrollArea>

// The page's content scrolls when the page is smaller than the content
// needs: the widget inside the page's scroll area, into which its controls
// go (the page gets a layout holding the scroll area).
QWidget *ScrollingContent(QWidget *page);

// A scroll area that scrolls its content up and down only: it asks for the
// width its content needs, with room for the vertical scroll bar, so that
// nothing of the content is ever cut at its right edge.
class TVerticalScrollArea : public QScrollArea
{
  public:
    explicit TVerticalScrollArea(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    int NeededWidth() const;
};
