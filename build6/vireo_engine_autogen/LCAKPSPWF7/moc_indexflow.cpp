/****************************************************************************
** Meta object code from reading C++ file 'indexflow.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../engine/flow/indexflow.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'indexflow.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// Lets Qt find, describe and emit the five signals of IndexFlow. The string and integer tables
// feed staticMetaObject, which Qt consults for names, argument types and the dispatcher. Emitting
// runs from a signal body to QMetaObject::activate, while a call by number runs from qt_metacall
// through QObject to qt_static_metacall and ends in the same signal bodies. The dispatcher also
// reports the type of the argument of failed and maps member pointers to signal numbers. Those
// numbers, 0 to 4, are repeated in each of these places and have to agree.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
struct qt_meta_stringdata_IndexFlow_t {
    uint offsetsAndSizes[30];
    // Each array is one byte longer than its text to hold the closing zero: IndexFlow has 9
    // characters and takes 10. The lengths in the table leave that byte out, but the offsets count
    // it, so the next text starts at 10.
    char stringdata0[10];
    char stringdata1[17];
    char stringdata2[1];
    char stringdata3[20];
    char stringdata4[5];
    char stringdata5[14];
    char stringdata6[11];
    char stringdata7[13];
    char stringdata8[14];
    char stringdata9[14];
    char stringdata10[15];
    char stringdata11[7];
    char stringdata12[19];
    char stringdata13[8];
    char stringdata14[9];
};
// With 30 entries the table takes 120 bytes, so checkStarted, 78 bytes into the texts, is found at
// 198 from the start of the struct.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_IndexFlow_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_IndexFlow_t qt_meta_stringdata_IndexFlow = {
    {
        QT_MOC_LITERAL(0, 9),  // "IndexFlow"
        QT_MOC_LITERAL(10, 16),  // "downloadProgress"
        QT_MOC_LITERAL(27, 0),  // ""
        QT_MOC_LITERAL(28, 19),  // "IndexDownload::Copy"
        QT_MOC_LITERAL(48, 4),  // "copy"
        QT_MOC_LITERAL(53, 13),  // "bytesReceived"
        QT_MOC_LITERAL(67, 10),  // "bytesTotal"
        QT_MOC_LITERAL(78, 12),  // "checkStarted"
        QT_MOC_LITERAL(91, 13),  // "checkProgress"
        QT_MOC_LITERAL(105, 13),  // "examinedBytes"
        QT_MOC_LITERAL(119, 14),  // "bytesToExamine"
        QT_MOC_LITERAL(134, 6),  // "failed"
        QT_MOC_LITERAL(141, 18),  // "IndexFlow::Failure"
        QT_MOC_LITERAL(160, 7),  // "failure"
        QT_MOC_LITERAL(168, 8)   // "finished"
    },
    "IndexFlow",
    "downloadProgress",
    "",
    "IndexDownload::Copy",
    "copy",
    "bytesReceived",
    "bytesTotal",
    "checkStarted",
    "checkProgress",
    "examinedBytes",
    "bytesToExamine",
    "failed",
    "IndexFlow::Failure",
    "failure",
    "finished"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// Five rows of six entries after the 14 of the header put the first parameter list at 44. A signal
// without arguments still needs one entry for its return type, so checkStarted at 51 is followed
// by checkProgress at 52.
Q_CONSTINIT static const uint qt_meta_data_IndexFlow[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       5,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       5,       // signalCount

 // signals: name, argc, parameters, tag, flags, initial metatype offsets
       1,    3,   44,    2, 0x06,    1 /* Public */,
       7,    0,   51,    2, 0x06,    5 /* Public */,
       8,    2,   52,    2, 0x06,    6 /* Public */,
      11,    1,   57,    2, 0x06,    9 /* Public */,
      14,    0,   60,    2, 0x06,   11 /* Public */,

 // signals: parameters
    QMetaType::Void, 0x80000000 | 3, QMetaType::LongLong, QMetaType::LongLong,    4,    5,    6,
    QMetaType::Void,
    QMetaType::Void, QMetaType::LongLong, QMetaType::LongLong,    9,   10,
    QMetaType::Void, 0x80000000 | 12,   13,
    QMetaType::Void,

       0        // eod
};

// SuperData::link ties this to QObject's meta object, so a search that fails here can go on there.
// In the type list std::true_type demands a complete type, while std::false_type lets an
// incomplete one pass without type information.
Q_CONSTINIT const QMetaObject IndexFlow::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_IndexFlow.offsetsAndSizes,
    qt_meta_data_IndexFlow,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_IndexFlow_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<IndexFlow, std::true_type>,
        // method 'downloadProgress'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<IndexDownload::Copy, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        // method 'checkStarted'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'checkProgress'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        // method 'failed'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<const IndexFlow::Failure &, std::false_type>,
        // method 'finished'
        QtPrivate::TypeAndForceComplete<void, std::false_type>
    >,
    nullptr
} };

void IndexFlow::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<IndexFlow *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->downloadProgress((*reinterpret_cast< std::add_pointer_t<IndexDownload::Copy>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[2])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[3]))); break;
        case 1: _t->checkStarted(); break;
        case 2: _t->checkProgress((*reinterpret_cast< std::add_pointer_t<qint64>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[2]))); break;
        case 3: _t->failed((*reinterpret_cast< std::add_pointer_t<IndexFlow::Failure>>(_a[1]))); break;
        case 4: _t->finished(); break;
        default: ;
        }
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // For this request _a[0] receives a QMetaType and _a[1] points to the argument's index,
        // counted from 0. An empty QMetaType means that nothing is registered for that argument;
        // the first argument of downloadProgress gets this answer.
        switch (_id) {
        default: *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType(); break;
        // failed is signal 3, and its argument 0 is an IndexFlow::Failure. Qt needs that type's
        // details to copy the value for a queued connection.
        case 3:
            switch (*reinterpret_cast<int*>(_a[1])) {
            default: *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType(); break;
            case 0:
                *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType::fromType< IndexFlow::Failure >(); break;
            }
            break;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (IndexFlow::*)(IndexDownload::Copy , qint64 , qint64 );
            if (_t _q_method = &IndexFlow::downloadProgress; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (IndexFlow::*)();
            // checkStarted and finished share the signature void(), so the alias alone cannot tell
            // them apart. The comparison of the pointer values decides, giving 1 here and 4 for
            // finished.
            if (_t _q_method = &IndexFlow::checkStarted; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (IndexFlow::*)(qint64 , qint64 );
            if (_t _q_method = &IndexFlow::checkProgress; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 2;
                return;
            }
        }
        {
            using _t = void (IndexFlow::*)(const IndexFlow::Failure & );
            if (_t _q_method = &IndexFlow::failed; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 3;
                return;
            }
        }
        {
            using _t = void (IndexFlow::*)();
            if (_t _q_method = &IndexFlow::finished; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 4;
                return;
            }
        }
    }
}

const QMetaObject *IndexFlow::metaObject() const
{
    // The dynamic meta object comes first, if one is attached to this instance; otherwise the
    // instance shares the static one.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *IndexFlow::qt_metacast(const char *_clname)
{
    // Stops a null name before strcmp would read it.
    if (!_clname) return nullptr;
    // Compares the full, case-sensitive class name. The match comes back as void *, so the caller
    // must cast it to IndexFlow and to no other class; other names are left to QObject.
    if (!strcmp(_clname, qt_meta_stringdata_IndexFlow.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int IndexFlow::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // Must come before the range tests, which expect an id counted from IndexFlow's first signal
    // rather than from QObject's.
    _id = QObject::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 5)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 5;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // Forwarded, because qt_static_metacall can name the type for failed. Subtracting 5
        // afterwards turns a handled id such as 3 into -2 and shifts a larger one for a derived
        // class.
        if (_id < 5)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 5;
    }
    return _id;
}

// SIGNAL 0
void IndexFlow::downloadProgress(IndexDownload::Copy _t1, qint64 _t2, qint64 _t3)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t3))) };
    QMetaObject::activate(this, &staticMetaObject, 0, _a);
}

// SIGNAL 1
void IndexFlow::checkStarted()
{
    // No arguments and no result, so there is no array to build and null is passed.
    QMetaObject::activate(this, &staticMetaObject, 1, nullptr);
}

// SIGNAL 2
void IndexFlow::checkProgress(qint64 _t1, qint64 _t2)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    QMetaObject::activate(this, &staticMetaObject, 2, _a);
}

// SIGNAL 3
void IndexFlow::failed(const IndexFlow::Failure & _t1)
{
    // _t1 is a reference, so the slot holds the address of the caller's Failure and directly
    // connected slots read that very object, without a copy being made here.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 3, _a);
}

// SIGNAL 4
void IndexFlow::finished()
{
    QMetaObject::activate(this, &staticMetaObject, 4, nullptr);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
