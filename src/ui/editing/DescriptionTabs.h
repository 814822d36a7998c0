#pragma once

// The tabs of the project page that describe the project for the reports:
// the addresses of the project, its owner and its author, and two titled
// comments. The author address and the first comment can be kept as
// defaults in the user's options and taken into any project.

#include "meImpacts/BaseDatatypes.h"

#include <QString>
#include <QWidget>

#include <vector>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TEditingPages;
class TPirdProject;

class TAddressTab : public QWidget
{
    Q_OBJECT

  public:
    TAddressTab(TEditingPages &pages, QWidget *parent);

    // The author's eight fields, then the project's four and the owner's
    // eight, written from the project under the guard (saved and restored).
    void ShowAuthorAddress();
    void ShowProjectAddresses();

    // The author address: cleared, loaded from or saved as the default.
    void ac__DefaultAddrClearExecute();
    void ac__DefaultAddrLoadExecute();
    void ac__DefaultAddrSaveExecute();

    // ---- controls ---------------------------------------------------------------------
    QLineEdit *edName_Bat, *edProjectAdresse, *edProjectCity, *edProjectPostalCode;
    QLineEdit *edMOName, *edMOColl, *edMOAdresse, *edMOTel, *edMOFax, *edMOE_Mail, *edMOCity, *edMOPostalCode;
    QLineEdit *edName_Bureau, *edNom_Coll_Res, *edAdresse, *edTel_Bureau, *edFax_Bureau, *edE_Mail_Bureau,
        *edBureauCity, *edBureauPostalCode;
    QAction *ac__DefaultAddrClear, *ac__DefaultAddrLoad, *ac__DefaultAddrSave;
    QToolButton *bbclearAddr, *bbloadAddr, *bbsaveAddr;

  private:
    using TBlockOf = TAdresseBlock TPirdProject::*;
    struct TBinding {
        QLineEdit *Edit;
        TBlockOf Block;
        QString TAdresseBlock::*Field;
    };
    QLineEdit *AddField(class QGridLayout *grid, int row, const QString &edit, const QString &label,
                        const QString &caption, TBlockOf block, QString TAdresseBlock::*field);
    void ShowBlock(TBlockOf block);
    // After a default command: the author fields shown again, and the
    // project marked when its author address changed.
    void AuthorAddressCommandDone(TPirdProject &project, const TAdresseBlock &before);

    TEditingPages &FPages;
    std::vector<TBinding> FBindings;
};

class TCommentTab : public QWidget
{
    Q_OBJECT

  public:
    TCommentTab(TEditingPages &pages, QWidget *parent);

    // The two titles and comments from the project (the caller holds the
    // guard).
    void ShowComments(const TPirdProject &project);

    // The default comment: loaded into, cleared from or saved from the first
    // title and comment. They work on the controls, whose change handlers
    // then write the project.
    void bb__loadCommClick();
    void bb__clearCommClick();
    void bb__saveCommClick();

    // ---- controls ---------------------------------------------------------------------
    QLineEdit *edCommentTitle0, *edCommentTitle1;
    QPlainTextEdit *meCommentContain0, *meCommentContain1;
    QToolButton *bb__loadComm, *bb__clearComm, *bb__saveComm;

  private:
    void TextChanged(QString TPirdProject::*field, const QString &text);

    TEditingPages &FPages;
};
