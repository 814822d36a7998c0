/*
 * Edits the proxy settings in a modal dialog. EditProxyParams drives it: stored settings are
 * loaded, copied into the fields by SetParams, read back by Params and saved only after OK. The
 * constructor builds the widgets with French texts, which showEvent replaces when a translator is
 * set. UpdateEnabled ties the credential fields to the authentication check box.
 */
#include "core/ui/ProxyParamsDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfmProxyParams::TfmProxyParams(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmProxyParams"));
    setWindowTitle(QStringLiteral("Paramètres du Proxy"));

    auto *main = new QVBoxLayout(this);
    auto *server = new QFormLayout;
    laServerName = new QLabel(QStringLiteral("Nom du serveur"), this);
    edPRoxyServerName = new QLineEdit(this);
    edPRoxyServerName->setObjectName(QStringLiteral("edPRoxyServerName"));
    edPRoxyServerName->setMinimumWidth(260);
    laServerName->setBuddy(edPRoxyServerName);
    laPort = new QLabel(QStringLiteral("Port du serveur"), this);
    edProxyPort = new QSpinBox(this);
    edProxyPort->setObjectName(QStringLiteral("edProxyPort"));
    // QSpinBox stops at 99 by default, so the range must be set before a value: 8080 would
    // otherwise become 99. Values outside the range are clamped, for example 70000 to 65535.
    edProxyPort->setRange(0, 65535);
    laPort->setBuddy(edProxyPort);
    server->addRow(laServerName, edPRoxyServerName);
    server->addRow(laPort, edProxyPort);
    main->addLayout(server);

    gbAuthentification = new QGroupBox(this);
    gbAuthentification->setObjectName(QStringLiteral("gbAuthentification"));
    auto *auth = new QFormLayout(gbAuthentification);
    // The check box is a row inside the group, so the group itself must stay enabled; disabling it
    // would also lock the box that turns the credentials on again.
    ck__ProxyAuthentification =
        new QCheckBox(QStringLiteral("Paramètres d'autorisation"), gbAuthentification);
    ck__ProxyAuthentification->setObjectName(QStringLiteral("ck__ProxyAuthentification"));
    auth->addRow(ck__ProxyAuthentification);
    laUsername = new QLabel(QStringLiteral("Identifiant"), gbAuthentification);
    edProxyUsername = new QLineEdit(gbAuthentification);
    edProxyUsername->setObjectName(QStringLiteral("edProxyUsername"));
    laUsername->setBuddy(edProxyUsername);
    laPassword = new QLabel(QStringLiteral("Mot de passe"), gbAuthentification);
    edPRoxyPAssword = new QLineEdit(gbAuthentification);
    edPRoxyPAssword->setObjectName(QStringLiteral("edPRoxyPAssword"));
    // Not even the number of characters typed shows.
    edPRoxyPAssword->setEchoMode(QLineEdit::NoEcho);
    laPassword->setBuddy(edPRoxyPAssword);
    auth->addRow(laUsername, edProxyUsername);
    auth->addRow(laPassword, edPRoxyPAssword);
    main->addWidget(gbAuthentification);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbOk = new QPushButton(QStringLiteral("&Ok"), this);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbOk->setDefault(true);
    bbCancel = new QPushButton(QStringLiteral("&Annuler"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addWidget(bbOk);
    buttons->addWidget(bbCancel);
    main->addLayout(buttons);
    connect(bbOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The signal's bool is dropped because UpdateEnabled reads the box itself, which lets
    // SetParams call it too.
    connect(ck__ProxyAuthentification, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });

    SetParams(TProxyParams());
}

void TfmProxyParams::SetParams(const TProxyParams &params)
{
    edPRoxyServerName->setText(params.server);
    edProxyPort->setValue(params.port);
    ck__ProxyAuthentification->setChecked(params.BasicAuthentication);
    edProxyUsername->setText(params.username);
    edPRoxyPAssword->setText(params.password);
    // toggled is emitted only when the state really changes. Loading an unchecked setting into a
    // box already unchecked emits nothing, so the fields are brought in line here.
    UpdateEnabled();
}

TProxyParams TfmProxyParams::Params() const
{
    TProxyParams p;
    p.server = edPRoxyServerName->text();
    p.port = edProxyPort->value();
    p.BasicAuthentication = ck__ProxyAuthentification->isChecked();
    p.username = edProxyUsername->text();
    // text() returns what was typed whatever the echo mode; displayText() would be empty here. The
    // credentials are read even while their fields are disabled.
    p.password = edPRoxyPAssword->text();
    return p;
}

void TfmProxyParams::UpdateEnabled()
{
    const bool on = ck__ProxyAuthentification->isChecked();
    // The casts give the list one element type, which a braced list of line edits and labels could
    // not deduce.
    for (QWidget *w : {static_cast<QWidget *>(edProxyUsername), static_cast<QWidget *>(edPRoxyPAssword),
                       static_cast<QWidget *>(laUsername), static_cast<QWidget *>(laPassword)})
        w->setEnabled(on);
}

void TfmProxyParams::showEvent(QShowEvent *event)
{
    // Runs at each showing, before the base class handles the event. The current text is passed as
    // the default, so an unknown ident leaves the widget as it is.
    if (FTranslate) {
        setWindowTitle(FTranslate(QStringLiteral("fmProxyParams_caption"), windowTitle()));
        // Buttons, check box and labels share no base class with setText, but each has a Qt
        // property named "text", so one loop serves them all. A widget added here needs that
        // property too.
        const std::pair<const char *, QWidget *> texts[] = {
            {"Cancel", bbCancel},
            {"Ok", bbOk},
            {"ProxyAuthentification", ck__ProxyAuthentification},
            {"ProxyServername", laServerName},
            {"ProxyPort", laPort},
            {"Username", laUsername},
            {"Password", laPassword}};
        for (const auto &[ident, w] : texts)
            w->setProperty("text", FTranslate(QString::fromLatin1(ident), w->property("text").toString()));
    }
    QDialog::showEvent(event);
}

bool EditProxyParams(TProxyParams &params, const QString &keyText, TTranslateProc translate, QWidget *parent)
{
    // Overwrites whatever the caller had in params, so after a cancel it holds the loaded settings
    // and not its earlier content.
    LoadProxyParams(params, keyText);
    TfmProxyParams dialog(parent);
    dialog.SetParams(params);
    // Must come before exec(), which shows the dialog and thereby triggers the translation.
    dialog.SetTranslate(std::move(translate));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    params = dialog.Params();
    SaveProxyParams(params, keyText);
    return true;
}
