/*
 * Works modal windows from a test. A zero-delay timer is queued before the command runs; the
 * window's own event loop then fires it while the command is still waiting, and its callback acts
 * on the active modal widget and closes it. Flags set in the callback tell the caller whether the
 * window came. PrintLCAReportPerM2AndYear builds on this with a recording preview installed for
 * its scope, and the text functions at the end turn the recorded pages into strings to compare.
 */
#include "ReportPrinting.h"

#include "ProgramEnvironment.h"

#include "common/HostSlot.h"
#include "core/dmTormeli.h"
#include "ui/materials/ConcreteForm.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

// Both sets are copied into members here and written back by the destructor, so changes made in
// between last as long as this object. dmTormeli has to exist at both ends.
TKeptReportOptions::TKeptReportOptions()
    : FChecks(dmTormeli->ReportServices().GetReportChecks()),
      FOpts(dmTormeli->ReportServices().GetReportOpts())
{
}

TKeptReportOptions::~TKeptReportOptions()
{
    dmTormeli->ReportServices().SetReportChecks(FChecks);
    dmTormeli->ReportServices().SetReportOpts(FOpts);
}

bool PrintChoosing(TProgramEnvironment &env, const char *reportType,
                   const std::function<void(QWidget &dialog)> &choose)
{
    return PrintChoosing([&env] { env.Form().ac__FilePrint->trigger(); }, reportType, choose);
}

bool PrintChoosing(const std::function<void()> &command, const char *reportType,
                   const std::function<void(QWidget &dialog)> &choose)
{
    bool chosen = false;
    // Queued before the command, as a modal dialog holds the command until it is closed. The
    // callback first checks the dialog's object name, so another modal window is left untouched
    // and the answer stays false.
    QTimer::singleShot(0, [&chosen, reportType, &choose] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QLatin1String("fmSelectReportPird"))
            return;
        // The type is clicked before `choose` runs, so that `choose` finds the dialog as that type
        // leaves it. click() also emits the button's signals, as a user's click does.
        if (reportType)
            if (auto *type = dialog->findChild<QRadioButton *>(QLatin1String(reportType)))
                type->click();
        if (choose)
            choose(*dialog);
        // A disabled OK takes no click: the dialog refused the choice.
        if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("bb__ok")); ok && ok->isEnabled()) {
            chosen = true;
            ok->click();
        }
    });
    command();
    return chosen;
}

TReportDocument PrintLCAReportPerM2AndYear(TProgramEnvironment &env, const QStringList &abbreviations)
{
    TRecordingPreview shown;
    const TScopedHost<IReportPreview> installed(shown);
    EXPECT_TRUE(PrintChoosing(env, kLCAReportType, [&abbreviations](QWidget &dialog) {
        auto *indicators = dialog.findChild<QListWidget *>(QStringLiteral("lbIndicators"));
        // A failed ASSERT leaves this lambda alone: PrintChoosing still goes on to the OK button.
        ASSERT_NE(indicators, nullptr);
        for (int i = 0; i < indicators->count(); ++i) {
            const QString text = indicators->item(i)->text();
            const bool wanted =
                std::any_of(abbreviations.cbegin(), abbreviations.cend(), [&text](const QString &a) {
                    // The brackets belong to the ending sought, so "WP" does not pick an indicator
                    // ending in "(GWP)". Indicators not wanted are unchecked, whatever their state
                    // was before.
                    return text.endsWith(QLatin1Char('(') + a + QLatin1Char(')'));
                });
            indicators->item(i)->setCheckState(wanted ? Qt::Checked : Qt::Unchecked);
        }
        auto *perM2AndYear =
            dialog.findChild<QRadioButton *>(QStringLiteral("rgImpactsUnit__ImpactsUnit_items_0"));
        ASSERT_NE(perM2AndYear, nullptr);
        perM2AndYear->click();
    })) << "the selection dialog did not come";
    EXPECT_EQ(shown.Documents.size(), 1u) << env.Form().Messages.join(u'|').toStdString();
    return shown.Documents.empty() ? TReportDocument() : shown.Documents.back();
}

bool InConcreteCalculator(TProgramEnvironment &env, const std::function<void(TfmConcrete &form)> &act)
{
    QAction *action = env.Form().ac__ConcreteCalculator;
    // Triggering a disabled action does nothing, so this answers before a timer is queued for a
    // window that would not come.
    if (!action->isEnabled())
        return false;
    return InConcreteCalculator([action] { action->trigger(); }, act);
}

bool InConcreteCalculator(const std::function<void()> &command,
                          const std::function<void(TfmConcrete &form)> &act)
{
    bool seen = false;
    QTimer::singleShot(0, [&seen, &act] {
        auto *form = qobject_cast<TfmConcrete *>(QApplication::activeModalWidget());
        if (!form)
            return;
        seen = true;
        QApplication::setActiveWindow(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        act(*form);
        // `act` may have closed the window itself. Otherwise one visible button is clicked, Cancel
        // before Close, because the command cannot return while the modal window stays open.
        if (form->isVisible())
            for (const char *close : {"bb__Cancel", "bb__Close"})
                if (auto *b = form->findChild<QPushButton *>(QLatin1String(close)); b && b->isVisible()) {
                    b->click();
                    break;
                }
    });
    command();
    return seen;
}

QStringList DocumentTexts(const TReportDocument &doc)
{
    QStringList texts;
    // Pages are indexed from 0 but numbered from 1 for PrimitiveText, which also receives the page
    // count.
    for (int p = 0; p < doc.PageCount(); ++p)
        for (const TReportPrimitive &item : doc.Pages[size_t(p)].Items)
            texts << (item.Kind == TReportPrimitive::TKind::Html
                          ? item.Html
                          : PrimitiveText(item, p + 1, doc.PageCount()));
    return texts;
}

QStringList ViewTexts(const TReportDocument &doc, const QString &view)
{
    QStringList texts;
    for (int p = 0; p < doc.PageCount(); ++p)
        for (const TReportPrimitive &item : doc.Pages[size_t(p)].Items)
            if (item.ViewName == view)
                texts << PrimitiveText(item, p + 1, doc.PageCount());
    return texts;
}

QString PlainNumber(const QString &text, QChar decimalPoint)
{
    QString plain;
    // Anything but digits, minus signs and the decimal point is dropped, units included: "-1'234,5
    // kg" read with "," gives "-1234.5". A text with none of these gives an empty string.
    for (QChar c : text)
        if (c.isDigit() || c == QLatin1Char('-'))
            plain += c;
        else if (c == decimalPoint)
            plain += QLatin1Char('.');
    return plain;
}
