#pragma once

#include "common/Errors.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <stdexcept>

class TSimpleSheet;
class TSimplePageControl;

// The error of a page moved to a position outside its control's pages.
class EListError : public EAppError
{
  public:
    explicit EListError(const QString &message) : EAppError(message) {}
};

// A page container without tabs: an ordered list of sheets of which at most
// one is shown, filling the control. Forms switch pages by code; the user
// cycles them with Ctrl+Tab and Ctrl+Shift+Tab.
class TCustomSimpleTabControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int DesignTabHeight READ DesignTabHeight WRITE SetDesignTabHeight)
  public:
    explicit TCustomSimpleTabControl(QWidget *parent = nullptr);
    ~TCustomSimpleTabControl() override;

    TSimpleSheet *ActivePage() const { return FActivePage; }
    // A sheet of another control is ignored. Raises no OnChange.
    void SetActivePage(TSimpleSheet *page);
    // -1 when no page is shown; an index out of range shows no page.
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    // The active page's index, 0 when none; out-of-range indexes are ignored.
    int TabIndex() const;
    void SetTabIndex(int index);
    int PageCount() const { return int(FPages.size()); }
    TSimpleSheet *GetPage(int index) const;

    // The page after (or before) the given one, wrapping around; nullptr
    // without pages.
    TSimpleSheet *FindNextPage(TSimpleSheet *current, bool forward) const;
    // Activates the next page and raises OnChange.
    void SelectNextPage(bool forward);

    // Makes the sheet holding the child active, as when a control inside a
    // hidden page is asked to show.
    void ShowControl(QWidget *child);

    int DesignTabHeight() const { return FDesignTabHeight; }
    void SetDesignTabHeight(int value);

    // Whether a page may be shown: its enabled state.
    virtual bool CanShowPage(int index) const;

  signals:
    // Raised after the user switched pages.
    void OnChange();

  protected:
    virtual void SyncActivePage();
    virtual void NotifyChange();
    void resizeEvent(QResizeEvent *event) override;

  private:
    friend class TSimpleSheet;
    void ChangeActivePage(TSimpleSheet *page);
    void InsertPage(TSimpleSheet *page);
    void RemovePage(TSimpleSheet *page);
    void MovePage(TSimpleSheet *page, int newIndex);
    void LayoutPages();
    static void InstallKeyFilter();

    int FDesignTabHeight = 16;
    QList<TSimpleSheet *> FPages;
    TSimpleSheet *FActivePage = nullptr;
    bool FInSetActivePage = false;
};

class TSimplePageControl : public TCustomSimpleTabControl
{
    Q_OBJECT
    Q_PROPERTY(int ActivePageIndex READ ActivePageIndex WRITE SetActivePageIndex STORED false)
    Q_PROPERTY(int TabIndex READ TabIndex WRITE SetTabIndex STORED false)
  public:
    explicit TSimplePageControl(QWidget *parent = nullptr) : TCustomSimpleTabControl(parent) {}
};

// One page of a TSimplePageControl. It fills the control and starts hidden.
class TSimpleSheet : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int PageIndex READ PageIndex WRITE SetPageIndex STORED false)
  public:
    // Joins the pages of pageControl when one is given.
    explicit TSimpleSheet(TSimplePageControl *pageControl = nullptr);
    ~TSimpleSheet() override;

    TSimplePageControl *PageControl() const { return FPageControl; }
    // Leaves the old control (whose next page becomes active) and is
    // appended to the new one's pages; with none it has no parent, and the
    // caller owns it.
    void SetPageControl(TSimplePageControl *control);
    // -1 without a control. Setting it beyond the last page raises
    // EListError.
    int PageIndex() const;
    void SetPageIndex(int value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value) { FCaption = value; }

  signals:
    void OnShow();
    void OnHide();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    friend class TCustomSimpleTabControl;
    TSimplePageControl *FPageControl = nullptr;
    QString FCaption;
};
