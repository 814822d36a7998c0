#pragma once

#include <QVariant>

#include <vector>

// One row of a TMemTable; shared by the table and its stream reader only.
struct TMemRecord {
    std::vector<QVariant> Values;
    quint64 Seq = 0;    // insertion order, which is the physical order
    int ViewIndex = -1; // position among the visible rows, -1 when hidden
};
