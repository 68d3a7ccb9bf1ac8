#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// A fixed-size record kept in pages, where every page of zeros shares one buffer. The
// macro store holds a hundred records of a hundred kilobytes, mostly empty macros: kept
// whole they were the largest part of the program's memory at rest.
class SparseRecord {
public:
    static constexpr qsizetype kPageSize = 1024;

    // size bytes of zeros.
    explicit SparseRecord(qsizetype size);
    // The record's bytes; a shorter input is padded with zeros, a longer one cut.
    SparseRecord(QByteArrayView bytes, qsizetype size);

    qsizetype size() const { return m_size; }
    // The bytes from offset on, as one buffer; size bytes at most, up to the end.
    QByteArray slice(qsizetype offset, qsizetype size) const;
    void write(qsizetype offset, QByteArrayView bytes);
    QByteArray whole() const { return slice(0, m_size); }
    // Pages with a byte other than zero (what the record costs).
    qsizetype pagesHeld() const;

private:
    qsizetype m_size;
    std::vector<QByteArray> m_pages;
};
