/*
 * Keeps a fixed-size record as a vector of 1024-byte QByteArray pages, each all-zero page sharing
 * one static zero buffer. write() detaches a page only when it receives a nonzero byte and shares
 * the zero buffer again once the page is all zeros. slice() copies across page boundaries, and
 * pagesHeld() counts the pages that no longer share the zero buffer.
 */
#include "core/SparseRecord.h"

#include <algorithm>
#include <cstring>

namespace {
const QByteArray& zeroPage() {
    static const QByteArray zeros(SparseRecord::kPageSize, '\0');
    return zeros;
}

// Compared with the zero page, whose comparison runs a word at a time: the store's
// hundred records are checked on every start.
bool allZero(QByteArrayView bytes) {
    return std::memcmp(bytes.data(), zeroPage().constData(), std::size_t(bytes.size())) == 0;
}
} // namespace

SparseRecord::SparseRecord(qsizetype size)
    : m_size(size), m_pages(std::size_t((size + kPageSize - 1) / kPageSize), zeroPage()) {}

SparseRecord::SparseRecord(QByteArrayView bytes, qsizetype size) : SparseRecord(size) {
    write(0, bytes.first(std::min(bytes.size(), size)));
}

QByteArray SparseRecord::slice(qsizetype offset, qsizetype size) const {
    // Out-of-range arguments are clamped rather than asserted, so an offset past the end gives an
    // empty result.
    offset = std::clamp<qsizetype>(offset, 0, m_size);
    size = std::clamp<qsizetype>(size, 0, m_size - offset);
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype done = 0; done < size;) {
        const qsizetype at = offset + done;
        const qsizetype inPage = at % kPageSize;
        const qsizetype n = std::min(size - done, kPageSize - inPage);
        std::memcpy(out.data() + done, m_pages[std::size_t(at / kPageSize)].constData() + inPage,
                    std::size_t(n));
        done += n;
    }
    return out;
}

void SparseRecord::write(qsizetype offset, QByteArrayView bytes) {
    Q_ASSERT(offset >= 0 && offset + bytes.size() <= m_size);
    for (qsizetype done = 0; done < bytes.size();) {
        const qsizetype at = offset + done;
        const qsizetype inPage = at % kPageSize;
        const qsizetype n = std::min(bytes.size() - done, kPageSize - inPage);
        QByteArray& page = m_pages[std::size_t(at / kPageSize)];
        const QByteArrayView piece = bytes.sliced(done, n);
        if (page.isSharedWith(zeroPage()) && allZero(piece)) {
            done += n;
            continue; // zeros over zeros: the page stays shared
        }
        std::memcpy(page.data() + inPage, piece.data(), std::size_t(n)); // detaches
        // A write that clears the last nonzero byte gives the page's own buffer back by sharing
        // the zero page again.
        if (allZero(page))
            page = zeroPage();
        done += n;
    }
}

qsizetype SparseRecord::pagesHeld() const {
    return std::count_if(m_pages.begin(), m_pages.end(),
                         [](const QByteArray& p) { return !p.isSharedWith(zeroPage()); });
}
