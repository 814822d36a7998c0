#pragma once

// The XML form of an LCA element record that the element-replacement
// library reads: an "element" with its sections and material layers as
// attributes.

#include "meImpacts/LCATypes.h"

class XmlElement;

// Adds the record's attributes and its "sections" child to xml; nothing
// when xml is null.
void WriteLCAElementXml(const TLCAElement &element, XmlElement *xml);
// The whole document text with the root "element".
QString LCAElementXmlText(const TLCAElement &element);
