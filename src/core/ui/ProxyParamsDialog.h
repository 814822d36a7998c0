#pragma once

// The dialog that edits the proxy settings (core/ProxyParams.h): server and
// port, and the credentials, editable only while "Paramètres d'autorisation"
// is checked (their values are kept and saved all the same). The password
// box shows nothing of what is typed.

#include "core/ProxyParams.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// A text by its ident, with the default shown when the ident is unknown.
using TTranslateProc = std::function<QString(const QString &ident, const QString &defaultText)>;

class TfmProxyParams : public QDialog
{
    Q_OBJECT

  public:
    explicit TfmProxyParams(QWidget *parent = nullptr);

    void SetParams(const TProxyParams &params);
    TProxyParams Params() const;
    // Used for the dialog's texts when it is shown; none keeps the French.
    void SetTranslate(TTranslateProc translate) { FTranslate = std::move(translate); }

    QLineEdit *edPRoxyServerName;
    QSpinBox *edProxyPort;
    QGroupBox *gbAuthentification;
    QCheckBox *ck__ProxyAuthentification;
    QLineEdit *edProxyUsername;
    QLineEdit *edPRoxyPAssword;
    QLabel *laServerName, *laPort, *laUsername, *laPassword;
    QPushButton *bbOk, *bbCancel;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void UpdateEnabled();

    TTranslateProc FTranslate;
};

// Loads the settings, lets the user edit them and, on OK, saves them; true
// when the user confirmed, with params the settings saved.
bool EditProxyParams(TProxyParams &params, const QString &keyText = QString(), TTranslateProc translate = {},
                     QWidget *parent = nullptr);
