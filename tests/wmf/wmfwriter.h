/*
 * Builds metafile bytes in memory for the tests. record() encodes and appends each record as
 * given, place() requests a placeable header, and bytes() wraps the records in the headers and an
 * end record. Every number is written little-endian.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <initializer_list>

namespace testsupport {

// Writes a small metafile from records, for the tests to read back.
class WmfWriter
{
public:
    // With a placeable header: its box and units per inch.
    void place(qint16 left, qint16 top, qint16 right, qint16 bottom, quint16 inch)
    {
        m_placed = true;
        m_box = {left, top, right, bottom};
        m_inch = inch;
    }
    void record(quint16 function, std::initializer_list<qint32> words, const QByteArray &tail = {})
    {
        QByteArray r;
        // Words are cut to 16 bits, so -1 becomes 0xFFFF.
        for (qint32 w : words)
            put16(r, quint16(w));
        r.append(tail);
        // An odd tail gets one zero byte, because sizes are counted in words.
        if (r.size() % 2)
            r.append('\0');
        QByteArray head;
        // The size includes the three words of size and function, so a Rectangle with four words
        // gives 7.
        put32(head, quint32(3 + r.size() / 2));
        put16(head, function);
        m_records.append(head + r);
    }
    // Bytes as they are, such as a damaged record.
    void raw(const QByteArray &bytes) { m_records.append(bytes); }
    QByteArray bytes(int objects = 8) const
    {
        QByteArray out;
        if (m_placed) {
            put32(out, 0x9AC6CDD7);
            put16(out, 0);
            for (qint16 v : m_box)
                put16(out, quint16(v));
            put16(out, m_inch);
            put32(out, 0);
            put16(out, 0);
        }
        QByteArray body = m_records;
        put32(body, 3);
        put16(body, 0); // end of file
        put16(out, 1);
        put16(out, 9);
        put16(out, 0x0300);
        // This size counts the 9 header words and the records, but not the placeable header.
        put32(out, quint32(9 + body.size() / 2));
        put16(out, quint16(objects));
        put32(out, 0);
        put16(out, 0);
        return out + body;
    }

    static void put16(QByteArray &b, quint16 v)
    {
        char d[2];
        qToLittleEndian(v, d);
        b.append(d, 2);
    }
    static void put32(QByteArray &b, quint32 v)
    {
        char d[4];
        qToLittleEndian(v, d);
        b.append(d, 4);
    }

private:
    bool m_placed = false;
    QList<qint16> m_box;
    quint16 m_inch = 0;
    QByteArray m_records;
};

} // namespace testsupport
