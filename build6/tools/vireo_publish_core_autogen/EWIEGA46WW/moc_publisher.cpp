/****************************************************************************
** Meta object code from reading C++ file 'publisher.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../tools/publisher.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'publisher.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// Gives Qt the run-time description of Publisher and the bodies of its four signals. Emitting one
// packs the addresses of its arguments into an array and passes it with the signal's number to
// QMetaObject::activate, which calls the connected receivers. In the other direction, qt_metacall
// and qt_static_metacall turn a number back into a call. The numbers 0 to 3 follow the order in
// the method table, and the switch, the pointer lookup and the signal bodies must keep to it.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
// Eleven strings, so 22 numbers come first. The strings follow without gaps, since char arrays
// need no alignment padding.
struct qt_meta_stringdata_Publisher_t {
    uint offsetsAndSizes[22];
    char stringdata0[10];
    char stringdata1[8];
    char stringdata2[1];
    char stringdata3[5];
    char stringdata4[17];
    char stringdata5[10];
    char stringdata6[11];
    char stringdata7[10];
    char stringdata8[11];
    char stringdata9[20];
    char stringdata10[11];
};
// Turns a position among the strings into one within the struct. With 4-byte uints the number
// table takes 88 bytes, so "twinFailed" lies at 88 + 103 = 191.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_Publisher_t::offsetsAndSizes) + ofs), len 
// The position of a string in this list is its index in the integer table. Names used twice are
// stored once: "text" (3) serves both warning and twinFailed, and 5 to 8 serve both progress
// signals.
Q_CONSTINIT static const qt_meta_stringdata_Publisher_t qt_meta_stringdata_Publisher = {
    {
        QT_MOC_LITERAL(0, 9),  // "Publisher"
        QT_MOC_LITERAL(10, 7),  // "warning"
        QT_MOC_LITERAL(18, 0),  // ""
        QT_MOC_LITERAL(19, 4),  // "text"
        QT_MOC_LITERAL(24, 16),  // "checksumProgress"
        QT_MOC_LITERAL(41, 9),  // "filesDone"
        QT_MOC_LITERAL(51, 10),  // "filesTotal"
        QT_MOC_LITERAL(62, 9),  // "bytesDone"
        QT_MOC_LITERAL(72, 10),  // "bytesTotal"
        QT_MOC_LITERAL(83, 19),  // "compressionProgress"
        QT_MOC_LITERAL(103, 10)   // "twinFailed"
    },
    "Publisher",
    "warning",
    "",
    "text",
    "checksumProgress",
    "filesDone",
    "filesTotal",
    "bytesDone",
    "bytesTotal",
    "compressionProgress",
    "twinFailed"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// Four entries of 6 numbers from index 14 end at 38, where the parameter lists begin. A
// one-argument signal takes 3 numbers and a four-argument one 9, which gives 38, 41, 50 and 59.
// The metatype offsets grow by return type plus arguments: 1, 3, 8, 13. The signal count equals
// the method count, so the class declares no slots here.
Q_CONSTINIT static const uint qt_meta_data_Publisher[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       4,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       4,       // signalCount

 // signals: name, argc, parameters, tag, flags, initial metatype offsets
       1,    1,   38,    2, 0x06,    1 /* Public */,
       4,    4,   41,    2, 0x06,    3 /* Public */,
       9,    4,   50,    2, 0x06,    8 /* Public */,
      10,    1,   59,    2, 0x06,   13 /* Public */,

 // signals: parameters
    QMetaType::Void, QMetaType::QString,    3,
    QMetaType::Void, QMetaType::Int, QMetaType::Int, QMetaType::LongLong, QMetaType::LongLong,    5,    6,    7,    8,
    QMetaType::Void, QMetaType::Int, QMetaType::Int, QMetaType::LongLong, QMetaType::LongLong,    5,    6,    7,    8,
    QMetaType::Void, QMetaType::QString,    3,

       0        // eod
};

// The types must stand in the same order as the signals in the table, because the metatype offsets
// there point into this list.
Q_CONSTINIT const QMetaObject Publisher::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_Publisher.offsetsAndSizes,
    qt_meta_data_Publisher,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_Publisher_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<Publisher, std::true_type>,
        // method 'warning'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<const QString &, std::false_type>,
        // method 'checksumProgress'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        // method 'compressionProgress'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        // method 'twinFailed'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<const QString &, std::false_type>
    >,
    nullptr
} };

// Does two jobs: it emits a signal given its number, and it finds the number for a pointer to a
// signal, which connect() needs when it is called with &Publisher::warning and the like.
void Publisher::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<Publisher *>(_o);
        (void)_t;
        switch (_id) {
        // Calling a signal by number emits it, which happens for instance when another signal is
        // connected to it.
        case 0: _t->warning((*reinterpret_cast< std::add_pointer_t<QString>>(_a[1]))); break;
        case 1: _t->checksumProgress((*reinterpret_cast< std::add_pointer_t<int>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<int>>(_a[2])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[3])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[4]))); break;
        case 2: _t->compressionProgress((*reinterpret_cast< std::add_pointer_t<int>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<int>>(_a[2])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[3])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[4]))); break;
        case 3: _t->twinFailed((*reinterpret_cast< std::add_pointer_t<QString>>(_a[1]))); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        // The result is written only on a match; for an unknown pointer it keeps the value the
        // caller put there.
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (Publisher::*)(const QString & );
            if (_t _q_method = &Publisher::warning; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (Publisher::*)(int , int , qint64 , qint64 );
            // checksumProgress and compressionProgress have the same signature, so the type cannot
            // tell them apart; comparing the pointer values does.
            if (_t _q_method = &Publisher::checksumProgress; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (Publisher::*)(int , int , qint64 , qint64 );
            if (_t _q_method = &Publisher::compressionProgress; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 2;
                return;
            }
        }
        {
            using _t = void (Publisher::*)(const QString & );
            if (_t _q_method = &Publisher::twinFailed; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 3;
                return;
            }
        }
    }
}

const QMetaObject *Publisher::metaObject() const
{
    // Prefers a dynamic meta object attached to this instance over the static one.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *Publisher::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    // Only an exact match of the class name returns this object; other names are passed on to
    // QObject.
    if (!strcmp(_clname, qt_meta_stringdata_Publisher.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int Publisher::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // After QObject has taken off its own methods, 0 to 3 are the signals of this class and a
    // negative number means QObject has dealt with the call.
    _id = QObject::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 4)
            qt_static_metacall(this, _c, _id, _a);
        // Leaves a number below 0 for a call handled here and one counted from 0 for a subclass.
        // Number 3 becomes -1, and 5 becomes 1.
        _id -= 4;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 4)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 4;
    }
    return _id;
}

// SIGNAL 0
void Publisher::warning(const QString & _t1)
{
    // Slot 0 is for a return value and stays null for a void signal. The array holds addresses,
    // not copies, so it is valid only during this call; for queued connections Qt copies the
    // arguments itself.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    // Direct connections run their slots before this returns. The number is counted within this
    // class, not from QObject.
    QMetaObject::activate(this, &staticMetaObject, 0, _a);
}

// SIGNAL 1
void Publisher::checksumProgress(int _t1, int _t2, qint64 _t3, qint64 _t4)
{
    // The array order is the parameter order: files done, files total, bytes done, bytes total.
    // ProgressPrinter's two slots take the same four types, so they fit this signal and the next
    // without conversion.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t3))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t4))) };
    QMetaObject::activate(this, &staticMetaObject, 1, _a);
}

// SIGNAL 2
void Publisher::compressionProgress(int _t1, int _t2, qint64 _t3, qint64 _t4)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t3))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t4))) };
    // Apart from this number the body equals that of checksumProgress, so the number alone decides
    // which receivers are called.
    QMetaObject::activate(this, &staticMetaObject, 2, _a);
}

// SIGNAL 3
void Publisher::twinFailed(const QString & _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    // Number 3 is the last valid one; a further signal would also raise the limits of 4 in
    // qt_metacall.
    QMetaObject::activate(this, &staticMetaObject, 3, _a);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
