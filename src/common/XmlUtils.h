#pragma once

#include "common/SimpleXml.h"

#include <QString>
#include <QStringList>

// The thin layer every reader and writer of the program's XML files uses:
// checked access to required elements and attributes, defaulted access by
// path, and attribute writers in the invariant number format.
//
// The routines keep no state. An element argument may be null ("absent").
// Lookups of children and attributes go through the document model (names
// compared without case, first match). Comparisons the routines make
// themselves (expected tag names, names met while searching, attribute
// values, choice lists) ignore the case of ASCII letters only.
//
// Failures raise EXmlError; its message is shown to the user or collected
// into a loader's error list, so the texts are fixed. A failing call changes
// nothing in the document.
//
// A path is a list of child names separated by "/"; blanks (tab, space)
// around a segment are ignored, empty segments are skipped, and the empty
// path names the start element itself.

// ---- checks and navigation ----

// Raises unless Elem is named Expected.
void XmlCheckTag(const XmlElement *Elem, const QString &Expected);

// The first child named Name. When there is none: a new child of that name
// appended to Elem with CreateIfMissing, else an error with Required, else
// nullptr. nullptr for an absent Elem.
XmlElement *XmlRequiredChild(XmlElement *Elem, const QString &Name, bool CreateIfMissing, bool Required);

// The element reached from Elem by Path; nullptr when a step is missing.
XmlElement *XmlFindChild(const XmlElement *Elem, const QString &Path);

// Under the parent part of Path (up to its last "/"), the first child named
// like the last segment (taken as it is) whose attribute AttrName equals
// AttrValue (a missing attribute counts as empty). An empty AttrName matches
// any child of that name, but only with an empty AttrValue.
XmlElement *XmlFindChildByAttr(const XmlElement *Elem, const QString &Path, const QString &AttrName,
                               const QString &AttrValue);

// XmlFindChildByAttr applied to each direct child of Elem named ChildName, in
// order; the first hit. nullptr when ChildName or Path is empty.
XmlElement *XmlFindInChildrenByAttr(const XmlElement *Elem, const QString &ChildName, const QString &Path,
                                    const QString &AttrName, const QString &AttrValue);

// ---- reading by path with defaults (never raise) ----

// The attribute AttrName of the element at Path, or with an empty AttrName
// that element's text; Default when either is missing.
QString XmlGetAttr(const XmlElement *Elem, const QString &Path, const QString &AttrName,
                   const QString &Default = QString());
int XmlGetAttrInt(const XmlElement *Elem, const QString &Path, const QString &AttrName, int Default);
double XmlGetAttrFloat(const XmlElement *Elem, const QString &Path, const QString &AttrName, double Default);
// 1 is true, 0 is false, anything else gives Default.
bool XmlGetAttrBool(const XmlElement *Elem, const QString &Path, const QString &AttrName, bool Default);

// ---- attributes of the element itself ----

const XmlAttribute &XmlRequiredAttr(const XmlElement *Elem, const QString &Name);
// Not trimmed.
QString XmlRequiredAttrStr(const XmlElement *Elem, const QString &Name);
QString XmlAttrStrDef(const XmlElement *Elem, const QString &Name, const QString &Default);
// A decimal integer after trimming blanks.
int XmlRequiredAttrInt(const XmlElement *Elem, const QString &Name);
int XmlAttrIntDef(const XmlElement *Elem, const QString &Name, int Default);
// An invariant number after trimming blanks.
double XmlRequiredAttrFloat(const XmlElement *Elem, const QString &Name);
double XmlAttrFloatDef(const XmlElement *Elem, const QString &Name, double Default);
// "1" is true, "0" is false (blanks trimmed), anything else gives Default.
bool XmlAttrBoolDef(const XmlElement *Elem, const QString &Name, bool Default);
// The 0-based index of the value among Choices (blanks trimmed, ASCII case
// ignored).
int XmlRequiredAttrEnum(const XmlElement *Elem, const QString &Name, const QStringList &Choices);

// ---- writing ----
// Attributes are appended; an existing attribute of the same name is not
// looked for. The "UnlessDefault" forms append only when Value differs from
// Default (exactly; a NaN always differs) and tell whether they did.
// Nothing happens on an absent element.

void XmlSetAttr(XmlElement *Elem, const QString &Name, const QString &Value);
bool XmlSetAttrUnlessDefault(XmlElement *Elem, const QString &Name, const QString &Value,
                             const QString &Default);
void XmlSetAttrFloat(XmlElement *Elem, const QString &Name, double Value);
bool XmlSetAttrFloatUnlessDefault(XmlElement *Elem, const QString &Name, double Value, double Default);
void XmlSetAttrInt(XmlElement *Elem, const QString &Name, qint64 Value);
bool XmlSetAttrIntUnlessDefault(XmlElement *Elem, const QString &Name, qint64 Value, qint64 Default);
