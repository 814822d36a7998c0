#pragma once

// What the report translation extension needs of a report definition: the
// report's objects in order (pages, bands and views), their names, and the
// texts of its memo views. The report engine sits far above this library;
// its definitions implement this interface.

#include <QString>

class ITranslatableReport
{
  public:
    virtual ~ITranslatableReport() = default;

    struct TTranslatableObject {
        QString Name;
        bool IsView = false;
        // A memo holding text; a rich memo holds markup.
        bool IsMemo = false;
        bool IsRich = false;
        QString Text;
    };
    virtual int TranslatableObjectCount() const = 0;
    virtual TTranslatableObject TranslatableObject(int index) const = 0;
    // A rich view keeps the text as markup when `rich`, else shows it plain.
    virtual void SetTranslatedText(int index, const QString &text, bool rich) = 0;
};
