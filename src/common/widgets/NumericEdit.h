#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractItemView;
class QTimer;

// The single-line box through which the forms take a number: an integer, a
// float, a hexadecimal integer or an IPv4 address. The number lives in the
// text; Value parses it each time it is asked for. A value is shown times
// ScaleValue, clamped to optional limits and to a sign range; a float box
// may take a formula typed after "=". OnChange is raised only when the parsed
// value (or formula) really changed: for what the user types, once the typing
// is confirmed (Enter, leaving the field, ConfirmTyped), so that no step on
// the way reaches the owner; for a text that code sets, at once or after the
// optional delay.
class TNumericEdit : public QLineEdit
{
    Q_OBJECT
  public:
    enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
    Q_ENUM(TFloatFormat)
    enum TValueRange { vrAll, vrNegative, vrNegativeOrNull, vrPositive, vrPositiveOrNull };
    Q_ENUM(TValueRange)
    enum TValueType { vtInteger, vtFloat, vtHex, vtIP };
    Q_ENUM(TValueType)

    // Declared in this order on purpose: a form copier writes properties in
    // declaration order, so a stored value is read under the stored settings.
    Q_PROPERTY(QString Formula READ Formula WRITE SetFormula)
    Q_PROPERTY(bool AcceptFormula READ AcceptFormula WRITE SetAcceptFormula)
    Q_PROPERTY(bool deferredChange READ deferredChange WRITE SetdeferredChange)
    Q_PROPERTY(uint deferredChangeTimeMs READ deferredChangeTimeMs WRITE SetdeferredChangeTimeMs)
    Q_PROPERTY(int Decimal READ Decimal WRITE SetDecimal)
    Q_PROPERTY(bool EditorEnabled READ EditorEnabled WRITE SetEditorEnabled)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)
    Q_PROPERTY(TFloatFormat FloatFormat READ FloatFormat WRITE SetFloatFormat)
    Q_PROPERTY(double ScaleValue READ ScaleValue WRITE SetScaleValue)
    Q_PROPERTY(TValueRange ValueRange READ ValueRange WRITE SetValueRange)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(double MaxWarningValue READ MaxWarningValue WRITE SetMaxWarningValue)
    Q_PROPERTY(double MinWarningValue READ MinWarningValue WRITE SetMinWarningValue)
    Q_PROPERTY(TValueType ValueType READ ValueType WRITE SetValueType)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(double asFloat READ asFloat WRITE SetasFloat)

    explicit TNumericEdit(QWidget *parent = nullptr);
    ~TNumericEdit() override;

    // Never narrower than its figure: a layout short of room shows the
    // whole number, never its end alone.
    QSize minimumSizeHint() const override;

    double Value();
    void SetValue(double x);
    // Whether the box still shows the number the program gave it last (also
    // typed again as it stands, while no other typing was taken), and that
    // number as given: unscaled, with the digits the box rounds away.
    bool ShownByProgram(double &value) const;
    // The shown number read back in the user's format, so rounded to the
    // shown decimals.
    double asFloat();
    void SetasFloat(double x) { SetValue(x); }
    qint64 AsInteger();
    void SetAsInteger(qint64 x) { SetValue(double(x)); }
    // The value as text, unscaled.
    QString asString();
    // 1 above MaxWarningValue, -1 below MinWarningValue, else 0; always 0
    // unless MinWarningValue < MaxWarningValue.
    int warningInfo();
    bool MouseOver() const { return FMouseOver; }

    void SetValueifDifferent(double x);
    // SetValue with no delay; with CallChange false the change is recorded
    // as reported without raising OnChange.
    void ImmediateSetValue(bool CallChange, double x);
    bool HasFormula() const;

    QString Formula() const { return FFormula; }
    void SetFormula(const QString &value);
    bool AcceptFormula() const { return FAcceptFormula; }
    void SetAcceptFormula(bool value) { FAcceptFormula = value; }
    bool deferredChange() const { return FdeferredChange; }
    void SetdeferredChange(bool value);
    uint deferredChangeTimeMs() const { return FdeferredChangeTimeMs; }
    void SetdeferredChangeTimeMs(uint value);
    int Decimal() const { return FDecimal; }
    void SetDecimal(int value);
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool value);
    int Precision() const { return FPrecision; }
    void SetPrecision(int value);
    TFloatFormat FloatFormat() const { return FFloatFormat; }
    void SetFloatFormat(TFloatFormat value);
    double ScaleValue() const { return FScaleValue; }
    void SetScaleValue(double value);
    TValueRange ValueRange() const { return FValueRange; }
    void SetValueRange(TValueRange value);
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value) { FMaxValue = value; }
    double MinValue() const { return FMinValue; }
    void SetMinValue(double value) { FMinValue = value; }
    double MaxWarningValue() const { return FMaxWarningValue; }
    void SetMaxWarningValue(double value) { FMaxWarningValue = value; }
    double MinWarningValue() const { return FMinWarningValue; }
    void SetMinWarningValue(double value) { FMinWarningValue = value; }
    TValueType ValueType() const { return FValueType; }
    void SetValueType(TValueType value);

    // Rewrites a text that is out of limits, empty or not in the shown
    // format, then raises onValueWarning when the value is outside the
    // warning limits.
    virtual void ValidateValue();

    // The text of x (times the scale when Scaled) and the value of a text.
    QString ValueToText(double x, bool Scaled) const;
    double TextToValue(const QString &text);
    double ClampValue(double x) const;

    // Reads a number written with either "." or "," as decimal separator.
    static bool TryStrToFloatAnySep(const QString &text, double &value);

    // The numbers the user may type, in shown units, from Lower to Upper;
    // both bounds infinite take any number. A text that is no number (no
    // whole number in an integer field, no code or address in those
    // fields) or lies outside is refused: on leaving the field or on Enter
    // the text from before the typing comes back, nothing is reported, the
    // user is told the range, and the focus stays in the field with that
    // text selected, to be typed over. Every field refuses so: without a range of
    // its own it takes the numbers that its limits and its sign range
    // leave as typed.
    void SetAcceptedRange(double Lower, double Upper);
    bool HasAcceptedRange() const { return FHasAcceptedRange; }
    // The range typed numbers are held to, in shown units.
    double AcceptedLower() const;
    double AcceptedUpper() const;
    // Whether text is a number the field takes.
    bool IsAccepted(const QString &text) const;
    // What the user is told when text is refused.
    QString RefusalMessage(const QString &text) const;
    // The same for any number typed where numbers from Lower to Upper (whole
    // ones when Whole) are taken; an infinite bound is no bound.
    static QString RefusalMessage(const QString &text, double Lower, double Upper, bool Whole);
    // Ends the typing as leaving the field does: true when the text is taken
    // (or untouched), its change reported; otherwise the value from before
    // the typing comes back, the user is told why, and false. An editor
    // closed by its owner (a cell's editor) asks this before its value is
    // stored, a command that works on what the fields hold before it runs.
    bool ConfirmTyped() { return RefuseUnacceptedText(); }
    // Whether the text is the user's typing, not confirmed yet: ConfirmTyped
    // or leaving the field would take it (or refuse it).
    bool TypingPending() const { return isModified() && text() != FEditStartText; }

  signals:
    void OnChange();
    void onValueWarning(double value, bool isGreater);
    void OnMouseEnter();
    void OnMouseLeave();

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

  private:
    double Scale() const { return FScaleValue == 0 ? 1.0 : FScaleValue; }
    double FormulaValue() const;
    void TextChanged();
    // Reports the typing just confirmed when it changed the value.
    void ReportTyped();
    void DeferredChangeFired();
    void ReportPendingChange();
    void RaiseChange();
    void RewriteText();
    void StoreFormulaOnExit();
    void UpdateMinimumHeight();
    // The width the shown text needs inside the box.
    int FigureWidth() const;
    // Puts the value from before the typing back when the text is refused,
    // then tells the user; false when the text was refused.
    bool RefuseUnacceptedText();
    // The shown value is where the next typing starts from.
    void MarkEditStart();

    double FMinValue = 0;
    double FScaleValue = 1;
    double FMaxValue = 0;
    int FDecimal = 2;
    bool FEditorEnabled = true;
    int FPrecision = 15;
    TFloatFormat FFloatFormat = ffFixed;
    TValueRange FValueRange = vrAll;
    bool FChanging = false;
    TValueType FValueType = vtInteger;
    double FMinWarningValue = 0;
    double FMaxWarningValue = 0;
    QString FFormula;
    bool FAcceptFormula = false;
    bool FEditingFormula = false;
    bool FdeferredChange = false;
    uint FdeferredChangeTimeMs = 450;
    QPointer<QTimer> FChangeTimer;
    double FLastChangedValue = 0;
    QString FLastChangedFormula;
    bool FMouseOver = false;
    // Set while ImmediateSetValue keeps OnChange from being raised.
    bool FChangeMuted = false;
    // Set while SetValue writes the text.
    bool FSettingByCode = false;
    bool FHasAcceptedRange = false;
    QString FEditStartText = QStringLiteral("0");
    double FEditStartValue = 0;
    QString FEditStartFormula;
    // What SetValue was given last, and the text it showed for it; no text
    // once the user's typing replaced it.
    double FProgramValue = 0;
    QString FProgramText;
    double FAcceptedLower = 0;
    double FAcceptedUpper = 0;
    // The figure's width the layout was last told of.
    int FFigureWidth = 0;
};

// The number field the user is typing into, when there is one, ends its
// typing as leaving it does: a command that works on what the fields hold
// (saving, closing the project) asks this first, since neither a menu nor a
// tool button takes the focus. False when the field refused its text; the
// focus is then in the field, its former value selected.
bool ConfirmFocusedNumber();

// The same for the field or grid cell the user is typing into: a cell's open
// editor stores what it holds into its cell and closes, as leaving the cell
// does. Commands that write or leave the project ask this first. A refused
// cell leaves the focus in its grid, on that cell.
bool ConfirmFocusedTyping();

// Whether focus, the widget holding the focus, holds typing that is not
// confirmed: a number field's typing, a text field's that refuses some
// texts (see RefuseTexts), or a grid cell's open editor that the user
// changed (its text typed, another entry chosen in its list, its tick set),
// the change not stored into the cell yet.
bool HoldsUnconfirmedTyping(const QWidget *focus);

// A text field that refuses some texts, as a number field refuses what is
// no number of its range: rule gives what the user is told for a text the
// field refuses, nothing for a text it takes. Leaving the field, Enter or a
// command (see ConfirmFocusedTyping) puts a refused text back to what the
// field showed when the typing started, as if typed, so that whoever follows
// the typing follows it back; the user is told why, and the focus stays in
// the field with that text selected.
void RefuseTexts(QLineEdit &field, std::function<QString(const QString &)> rule);

// Made once for the whole program, by the first number field, number cell
// or typing watch: commands confirm the typing first (see
// ConfirmFocusedNumber), and a press or shortcut whose confirmation is
// refused goes no further, the focus back in the refused field; keys typed
// into a grid while it waits to open the editor of the cell just clicked go
// into that editor at once; a cell's editor knows what it opened with; Tab
// in a grid the user types into goes from a cell they type into to the next
// and leaves the grid at either end (see EditAsGrid).
void WatchTypingEverywhere();

// A view whose cells the user types into, opened, taken and left as every
// grid of the program is: selecting a cell opens no editor; a click on the
// selected cell, a double click, F2 or a key typed opens its editor with
// what the cell holds selected, so that the number typed replaces it; a
// grid whose double click runs a command of its own says so, and a double
// click is then left to that command. Tab and Shift+Tab go from a cell the
// user types into to the next, passing over headers kept in the rows,
// read-only cells and the widgets kept in cells for good; at either end
// they take what the editor holds and leave the grid. A number typed into
// the view opens the current cell's editor, never a search among its rows,
// as in a table, whatever kind of view it is.
void EditAsGrid(QAbstractItemView &view, bool doubleClickOpens = true);

// Tells when the widget holding the focus comes to hold unconfirmed typing
// and when it no longer does: a window offers its Save command while the
// user types, before the typing reaches the project.
class TTypingWatch : public QObject
{
    Q_OBJECT
  public:
    // The one watch, made on first use.
    static TTypingWatch &Instance();
    // A number field asks this when its typing was confirmed or its text
    // set; nothing happens before the watch exists.
    static void Recheck();

  signals:
    void PendingChanged(bool Pending);

  private slots:
    // Also the slot the change signal of a cell's editor reaches.
    void Update();

  private:
    explicit TTypingWatch(QObject *parent);
    void Watch(QWidget *focus);

    QMetaObject::Connection FTextChanged;
    QMetaObject::Connection FEditorChanged;
    bool FPending = false;
};
