#include "DataChunk.h"
#include "PieceBufferPool.h"
#include "TarvellTest.h"

#include <QSet>

#include <utility>

// The buffers of body pieces: the same few go round for every piece, whoever held them,
// and the pool never keeps more than its count nor a buffer someone else still shares.
class tst_PieceBufferPool : public QObject
{
    Q_OBJECT

private slots:
    void buffersGoRoundWithoutNewMemory();
    void recycledPiecesGiveTheirBufferBack();
};

void tst_PieceBufferPool::buffersGoRoundWithoutNewMemory()
{
    PieceBufferPool pool(3, 1000);
    QCOMPARE(pool.Available(), 3);
    QList<QByteArray> taken;
    QSet<const char*> memory;
    for (int i = 0; i < 4; ++i) {
        taken << pool.Take();
        QCOMPARE(taken.last().size(), 0);
        QCOMPARE(taken.last().capacity(), 1000);
        memory << taken.last().constData();
    }
    // The fourth was made when the pool ran dry.
    QCOMPARE(pool.Available(), 0);
    QCOMPARE(memory.size(), 4);
    QCOMPARE(pool.Made(), 4);

    for (QByteArray& buffer : taken) {
        buffer.resize(1000);
        buffer.fill('x');
        pool.Give(std::move(buffer));
    }
    QCOMPARE(pool.Available(), 3);
    QCOMPARE(pool.Made(), 4);
    for (int i = 0; i < 3; ++i) {
        QByteArray again = pool.Take();
        QCOMPARE(again.size(), 0);
        QVERIFY(memory.contains(again.constData()));
        // Filling it within its capacity keeps the same memory.
        const char* before = again.constData();
        again.resize(1000);
        again.data()[999] = 'y';
        QCOMPARE(again.constData(), before);
    }

    // A small reply body, and a buffer someone still shares, are not kept.
    pool.Give(QByteArray("{}"));
    QByteArray shared = pool.Take();
    shared.append("kept by its other holder");
    const QByteArray other = shared;
    pool.Give(std::move(shared));
    QCOMPARE(pool.Available(), 0);
    QCOMPARE(other, QByteArray("kept by its other holder"));
}

void tst_PieceBufferPool::recycledPiecesGiveTheirBufferBack()
{
    PieceBufferPool pool(2, 1000);
    QByteArray buffer = pool.Take();
    const char* memory = buffer.constData();
    buffer.append("piece");
    PieceBufferPool::Recycle(&pool, new DataChunk(std::move(buffer), true));
    QCOMPARE(pool.Available(), 2);
    {
        RecycledPiece piece(new DataChunk(pool.Take(), false), PieceRecycler{&pool});
        QCOMPARE(pool.Available(), 1);
    }
    QCOMPARE(pool.Available(), 2);
    bool found = false;
    for (int i = 0; i < 2; ++i)
        found = pool.Take().constData() == memory || found;
    QVERIFY(found);

    // Without a pool the piece is only deleted; pieces not from a pool are welcome.
    PieceBufferPool::Recycle(nullptr, new DataChunk(QByteArray("x"), true));
    PieceBufferPool::Recycle(&pool, nullptr);
    QCOMPARE(PieceBufferPool::Take(nullptr, 500).capacity(), 500);
}

TARVELL_TEST_MAIN(tst_PieceBufferPool)
#include "tst_piecebufferpool.moc"
