#pragma once

// The layer fragment of a filled LCA element: its sections and their
// material layers as plain child elements, every value as element text and
// numbers in invariant form, so that the fragment reads the same whatever
// the user's locale.

#include "meImpacts/LCATypes.h"

#include <QString>

class XmlElement;

// Adds "sections" under aParent with one "section" per section of el.
void WriteLCASectionsXml(XmlElement *aParent, const TLCAElement &el);

// The element alone as text on one line, without a declaration.
QString XmlElementText(const XmlElement &e);
