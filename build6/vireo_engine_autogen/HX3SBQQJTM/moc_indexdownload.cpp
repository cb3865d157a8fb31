/****************************************************************************
** Meta object code from reading C++ file 'indexdownload.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../engine/index/indexdownload.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'indexdownload.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// Connects IndexDownload to Qt's signal and slot system: tables that describe the class at run
// time, a dispatcher that turns a number into a call, and the bodies of its six signals. An
// emission packs the addresses of its arguments, if any, and hands them to QMetaObject::activate
// with the signal's number. Calls by number come in through qt_metacall, which lets QObject take
// its own ids before it passes the rest to qt_static_metacall. A signal's number is its row in the
// method table, so the rows, switch cases, lookup results and activate calls must keep the same
// order.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
struct qt_meta_stringdata_IndexDownload_t {
    // An offset and a length for each text: 18 texts need 36 entries, or 144 bytes with a 4-byte
    // uint.
    uint offsetsAndSizes[36];
    char stringdata0[14];
    char stringdata1[9];
    char stringdata2[1];
    char stringdata3[20];
    char stringdata4[5];
    char stringdata5[14];
    char stringdata6[11];
    char stringdata7[15];
    char stringdata8[16];
    char stringdata9[6];
    char stringdata10[12];
    char stringdata11[5];
    char stringdata12[7];
    char stringdata13[9];
    char stringdata14[4];
    char stringdata15[6];
    char stringdata16[7];
    char stringdata17[9];
};
// Offsets in the list count from the end of this table, but Qt reads them from the start of the
// struct, so the table's size is added. The text progress, at 14 with length 8, gets 144 + 14 =
// 158. One use expands to two values, the offset and the length.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_IndexDownload_t::offsetsAndSizes) + ofs), len 
// The integer table below names a text by its position here, for example 3 for IndexDownload::Copy
// and 17 for finished. Moving a text therefore means renumbering those references as well as its
// offset.
Q_CONSTINIT static const qt_meta_stringdata_IndexDownload_t qt_meta_stringdata_IndexDownload = {
    {
        QT_MOC_LITERAL(0, 13),  // "IndexDownload"
        QT_MOC_LITERAL(14, 8),  // "progress"
        QT_MOC_LITERAL(23, 0),  // ""
        QT_MOC_LITERAL(24, 19),  // "IndexDownload::Copy"
        QT_MOC_LITERAL(44, 4),  // "copy"
        QT_MOC_LITERAL(49, 13),  // "bytesReceived"
        QT_MOC_LITERAL(63, 10),  // "bytesTotal"
        QT_MOC_LITERAL(74, 14),  // "downloadFailed"
        QT_MOC_LITERAL(89, 15),  // "const NetReply*"
        QT_MOC_LITERAL(105, 5),  // "reply"
        QT_MOC_LITERAL(111, 11),  // "writeFailed"
        QT_MOC_LITERAL(123, 4),  // "path"
        QT_MOC_LITERAL(128, 6),  // "reason"
        QT_MOC_LITERAL(135, 8),  // "tooLarge"
        QT_MOC_LITERAL(144, 3),  // "url"
        QT_MOC_LITERAL(148, 5),  // "limit"
        QT_MOC_LITERAL(154, 6),  // "copied"
        QT_MOC_LITERAL(161, 8)   // "finished"
    },
    "IndexDownload",
    "progress",
    "",
    "IndexDownload::Copy",
    "copy",
    "bytesReceived",
    "bytesTotal",
    "downloadFailed",
    "const NetReply*",
    "reply",
    "writeFailed",
    "path",
    "reason",
    "tooLarge",
    "url",
    "limit",
    "copied",
    "finished"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// The header takes 14 entries, so the method rows start at 14, and six rows of six entries put the
// first parameter list at 50. A list holds the return type, the argument types and then the
// argument names, so the three arguments of progress take 1 + 2 * 3 = 7 entries and the next list
// starts at 57. A type written as 0x80000000 | 3 is found by name, through text 3.
Q_CONSTINIT static const uint qt_meta_data_IndexDownload[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       6,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       6,       // signalCount

 // signals: name, argc, parameters, tag, flags, initial metatype offsets
       1,    3,   50,    2, 0x06,    1 /* Public */,
       7,    2,   57,    2, 0x06,    5 /* Public */,
      10,    3,   62,    2, 0x06,    8 /* Public */,
      13,    3,   69,    2, 0x06,   12 /* Public */,
      16,    1,   76,    2, 0x06,   16 /* Public */,
      17,    0,   79,    2, 0x06,   18 /* Public */,

 // signals: parameters
    QMetaType::Void, 0x80000000 | 3, QMetaType::LongLong, QMetaType::LongLong,    4,    5,    6,
    QMetaType::Void, 0x80000000 | 3, 0x80000000 | 8,    4,    9,
    QMetaType::Void, 0x80000000 | 3, QMetaType::QString, QMetaType::QString,    4,   11,   12,
    QMetaType::Void, 0x80000000 | 3, QMetaType::QUrl, QMetaType::LongLong,    4,   14,   15,
    QMetaType::Void, 0x80000000 | 3,    4,
    QMetaType::Void,

       0        // eod
};

// The type list has to follow the method rows. Entry 0 is the class itself, then each signal adds
// its return type and its arguments: progress fills entries 1 to 4, so downloadFailed starts at 5,
// the value in the last column of its row.
Q_CONSTINIT const QMetaObject IndexDownload::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_IndexDownload.offsetsAndSizes,
    qt_meta_data_IndexDownload,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_IndexDownload_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<IndexDownload, std::true_type>,
        // method 'progress'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<IndexDownload::Copy, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        // method 'downloadFailed'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<IndexDownload::Copy, std::false_type>,
        QtPrivate::TypeAndForceComplete<const NetReply *, std::false_type>,
        // method 'writeFailed'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<IndexDownload::Copy, std::false_type>,
        QtPrivate::TypeAndForceComplete<const QString &, std::false_type>,
        QtPrivate::TypeAndForceComplete<const QString &, std::false_type>,
        // method 'tooLarge'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<IndexDownload::Copy, std::false_type>,
        QtPrivate::TypeAndForceComplete<const QUrl &, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        // method 'copied'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<IndexDownload::Copy, std::false_type>,
        // method 'finished'
        QtPrivate::TypeAndForceComplete<void, std::false_type>
    >,
    nullptr
} };

// The meaning of _a depends on _c. For an invocation _a[0] is the return slot and the arguments
// start at _a[1]; for a lookup _a[0] points to the int to fill and _a[1] to a pointer to member.
// The casts check nothing, so the caller must supply exactly these types.
void IndexDownload::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<IndexDownload *>(_o);
        (void)_t;
        // Running a case emits the signal, because the call lands in the bodies at the end, which
        // go on to activate. An id outside 0 to 5 does nothing.
        switch (_id) {
        case 0: _t->progress((*reinterpret_cast< std::add_pointer_t<IndexDownload::Copy>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[2])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[3]))); break;
        case 1: _t->downloadFailed((*reinterpret_cast< std::add_pointer_t<IndexDownload::Copy>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<const NetReply*>>(_a[2]))); break;
        case 2: _t->writeFailed((*reinterpret_cast< std::add_pointer_t<IndexDownload::Copy>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<QString>>(_a[2])),(*reinterpret_cast< std::add_pointer_t<QString>>(_a[3]))); break;
        case 3: _t->tooLarge((*reinterpret_cast< std::add_pointer_t<IndexDownload::Copy>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<QUrl>>(_a[2])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[3]))); break;
        case 4: _t->copied((*reinterpret_cast< std::add_pointer_t<IndexDownload::Copy>>(_a[1]))); break;
        case 5: _t->finished(); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        // Serves connections that name a signal by pointer to member. If no block matches, *result
        // keeps the value the caller put there, which tells Qt to go on searching in the base
        // class.
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (IndexDownload::*)(IndexDownload::Copy , qint64 , qint64 );
            if (_t _q_method = &IndexDownload::progress; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (IndexDownload::*)(IndexDownload::Copy , const NetReply * );
            if (_t _q_method = &IndexDownload::downloadFailed; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (IndexDownload::*)(IndexDownload::Copy , const QString & , const QString & );
            if (_t _q_method = &IndexDownload::writeFailed; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 2;
                return;
            }
        }
        {
            using _t = void (IndexDownload::*)(IndexDownload::Copy , const QUrl & , qint64 );
            if (_t _q_method = &IndexDownload::tooLarge; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 3;
                return;
            }
        }
        {
            using _t = void (IndexDownload::*)(IndexDownload::Copy );
            if (_t _q_method = &IndexDownload::copied; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 4;
                return;
            }
        }
        {
            using _t = void (IndexDownload::*)();
            if (_t _q_method = &IndexDownload::finished; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 5;
                return;
            }
        }
    }
}

const QMetaObject *IndexDownload::metaObject() const
{
    // An object can be given its own meta object at run time. It has to win over the static one,
    // or the members it adds would stay hidden.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *IndexDownload::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_IndexDownload.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int IndexDownload::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // Ids are numbered from the base class down, so QObject goes first. What it returns is
    // relative to IndexDownload, and a negative value means the call is already handled.
    _id = QObject::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 6)
            qt_static_metacall(this, _c, _id, _a);
        // Local id 2 runs writeFailed and leaves -4, which reports it as handled. Local id 7 runs
        // nothing here and leaves 1, which a derived class reads as the second of its own methods.
        _id -= 6;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // Answers with an empty QMetaType on the spot, since qt_static_metacall has no branch for
        // this request.
        if (_id < 6)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 6;
    }
    return _id;
}

// SIGNAL 0
void IndexDownload::progress(IndexDownload::Copy _t1, qint64 _t2, qint64 _t3)
{
    // Slot 0 stays null because a signal returning void has no result to store. The other slots
    // point at this call's own parameters, which live until activate returns; a queued connection
    // copies the values before then.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t3))) };
    QMetaObject::activate(this, &staticMetaObject, 0, _a);
}

// SIGNAL 1
void IndexDownload::downloadFailed(IndexDownload::Copy _t1, const NetReply * _t2)
{
    // The second argument is itself a pointer, so its slot holds the address of that pointer. A
    // queued connection copies the pointer and not the NetReply, which must still exist when a
    // slot uses it.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    QMetaObject::activate(this, &staticMetaObject, 1, _a);
}

// SIGNAL 2
void IndexDownload::writeFailed(IndexDownload::Copy _t1, const QString & _t2, const QString & _t3)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t3))) };
    QMetaObject::activate(this, &staticMetaObject, 2, _a);
}

// SIGNAL 3
void IndexDownload::tooLarge(IndexDownload::Copy _t1, const QUrl & _t2, qint64 _t3)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t3))) };
    QMetaObject::activate(this, &staticMetaObject, 3, _a);
}

// SIGNAL 4
void IndexDownload::copied(IndexDownload::Copy _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 4, _a);
}

// SIGNAL 5
void IndexDownload::finished()
{
    QMetaObject::activate(this, &staticMetaObject, 5, nullptr);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
