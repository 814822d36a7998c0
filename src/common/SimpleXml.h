#pragma once

#include "common/Errors.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>
#include <memory>
#include <vector>

// A small ordered XML document model: the program's XML files (materials
// databases, windows database, preferences, reports, ...) are all read into
// and written from this tree.
//
// An element has a name, a text value, ordered attributes and ordered child
// elements. Comments, processing instructions and the DTD of a file are not
// kept. Lookups of children and attributes by name ignore case and find the
// first match in document order; they never create anything.
//
// Reading never resolves external entities and never fetches anything; the
// DTD is skipped, so a file carrying a DOCTYPE reads like one without.
// Internal entity expansion stays under the reader's expansion cap.

// The error raised by the XML layer; loaders and the checked accessors of
// XmlUtils.h carry a message meant for the user's error lists.
class EXmlError : public EAppError
{
  public:
    explicit EXmlError(const QString &message) : EAppError(message) {}
    const QString &message() const { return Message(); }
};

struct XmlAttribute {
    QString name;
    QString value;
};

class XmlElement
{
  public:
    explicit XmlElement(const QString &name = QString());
    ~XmlElement();

    XmlElement(const XmlElement &) = delete;
    XmlElement &operator=(const XmlElement &) = delete;

    // A deep copy without parent.
    std::unique_ptr<XmlElement> clone() const;

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // The text directly inside the element (character data and CDATA).
    const QString &value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }

    XmlElement *parent() const { return m_parent; }

    // ---- attributes, in document order ----
    const QList<XmlAttribute> &attributes() const { return m_attributes; }
    qsizetype attributeCount() const { return m_attributes.size(); }
    // The first attribute of that name (case ignored), or nullptr.
    const XmlAttribute *attribute(QStringView name) const;
    XmlAttribute *attribute(QStringView name);
    bool hasAttribute(QStringView name) const { return attribute(name) != nullptr; }
    QString attributeValue(QStringView name, const QString &defaultValue = QString()) const;
    // Appends, even when an attribute of that name exists already.
    void addAttribute(const QString &name, const QString &value);
    // Replaces the value of the first attribute of that name, or appends one.
    void setAttribute(const QString &name, const QString &value);
    // Removes the first attribute of that name; false when there is none.
    bool removeAttribute(QStringView name);
    void clearAttributes() { m_attributes.clear(); }

    // ---- child elements, in document order ----
    qsizetype childCount() const { return qsizetype(m_children.size()); }
    XmlElement *child(qsizetype index) const { return m_children.at(size_t(index)).get(); }
    QList<XmlElement *> children() const;
    // The children of that name (case ignored), in order.
    QList<XmlElement *> children(QStringView name) const;
    // The first child of that name (case ignored), or nullptr.
    XmlElement *findChild(QStringView name) const;
    // Follows a "/"-separated path of child names from this element; blanks
    // (tab, space) around segments are ignored, empty segments skipped and
    // the empty path is the element itself. nullptr when a step is missing.
    XmlElement *findPath(QStringView path) const;
    qsizetype indexOf(const XmlElement *child) const;

    // The new child, owned by this element.
    XmlElement *addChild(const QString &name);
    XmlElement *addChild(std::unique_ptr<XmlElement> child);
    XmlElement *insertChild(qsizetype index, std::unique_ptr<XmlElement> child);
    std::unique_ptr<XmlElement> takeChild(qsizetype index);
    void removeChild(qsizetype index) { takeChild(index); }
    bool removeChild(const XmlElement *child);
    void clearChildren();

  private:
    QString m_name;
    QString m_value;
    QList<XmlAttribute> m_attributes;
    std::vector<std::unique_ptr<XmlElement>> m_children;
    XmlElement *m_parent = nullptr;
};

// A document: one root element and the encoding named in its declaration.
class XmlDocument
{
  public:
    XmlDocument();
    ~XmlDocument();

    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    // Never null; a fresh document has a root element without a name.
    XmlElement *root() const { return m_root.get(); }
    // Replaces the root by a fresh element of that name and returns it.
    XmlElement *resetRoot(const QString &name);
    void setRoot(std::unique_ptr<XmlElement> root);

    // The encoding written on saving to a file or to bytes, and named in the
    // declaration: "UTF-8" (the default), "UTF-16", "ISO-8859-1" or
    // "windows-1252" (case ignored, with the usual aliases). Another name is
    // kept but written as UTF-8. Loading sets it from the file's declaration.
    const QString &encoding() const { return m_encoding; }
    void setEncoding(const QString &encoding) { m_encoding = encoding; }

    // Indentation of the written tree, in spaces; 0 writes it on one line.
    int indent() const { return m_indent; }
    void setIndent(int indent) { m_indent = indent; }

    // Each loader replaces the whole document, or raises EXmlError with the
    // reader's message and position and leaves the document unchanged.
    // Bytes follow a byte-order mark, else the declared encoding, else UTF-8.
    void loadFromFile(const QString &fileName);
    void loadFromBytes(const QByteArray &bytes);
    void loadFromString(const QString &text);

    // The declaration, then the tree. Characters that the encoding cannot
    // hold are written as character references. saveToFile raises EXmlError
    // when the file cannot be written.
    void saveToFile(const QString &fileName) const;
    QByteArray saveToBytes() const;
    // The text of saveToBytes as a string (the declaration names encoding()).
    QString saveToString() const;

  private:
    std::unique_ptr<XmlElement> m_root;
    QString m_encoding;
    int m_indent = 2;
};
