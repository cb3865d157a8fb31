/****************************************************************************
** Meta object code from reading C++ file 'downloadjob.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../engine/transfer/downloadjob.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'downloadjob.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// Gives DownloadJob its runtime type information and the bodies of its four signals. Emitting a
// signal packs its argument into an array of untyped pointers and passes that to
// QMetaObject::activate. Calls by index run the other way, through qt_metacall into
// qt_static_metacall, which unpacks the array and calls the signal. The string table, the integer
// table, the metatype list and the switch cases share one numbering, 0 to 3 in signal order, so
// they only stay in step when moc regenerates them together from the header.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
struct qt_meta_stringdata_DownloadJob_t {
    // Two numbers for each of the eight strings: its offset and its length. The char arrays below
    // each have one byte more than their text, for the closing NUL.
    uint offsetsAndSizes[16];
    char stringdata0[12];
    char stringdata1[13];
    char stringdata2[1];
    char stringdata3[17];
    char stringdata4[22];
    char stringdata5[9];
    char stringdata6[16];
    char stringdata7[8];
};
// Offsets count from the start of the struct, so the number array comes first. With 4-byte uints
// that is 64 bytes, and "bodyReceived", at 12 in the text, is stored as 76 with length 12.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_DownloadJob_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_DownloadJob_t qt_meta_stringdata_DownloadJob = {
    {
        QT_MOC_LITERAL(0, 11),  // "DownloadJob"
        QT_MOC_LITERAL(12, 12),  // "bodyReceived"
        QT_MOC_LITERAL(25, 0),  // ""
        QT_MOC_LITERAL(26, 16),  // "downloadingAgain"
        QT_MOC_LITERAL(43, 21),  // "connectionMultiplexed"
        QT_MOC_LITERAL(65, 8),  // "finished"
        QT_MOC_LITERAL(74, 15),  // "TransferOutcome"
        QT_MOC_LITERAL(90, 7)   // "outcome"
    },
    "DownloadJob",
    "bodyReceived",
    "",
    "downloadingAgain",
    "connectionMultiplexed",
    "finished",
    "TransferOutcome",
    "outcome"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// The header takes 14 numbers, so the method rows start at 14. Four rows of six end at 38, where
// the parameter lists begin. The first three signals need only a return type there (38, 39, 40);
// finished starts at 41 with its return type, argument type and argument name. 0x80000000 | 6
// marks a type given by name, here string 6, "TransferOutcome".
Q_CONSTINIT static const uint qt_meta_data_DownloadJob[] = {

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
       1,    0,   38,    2, 0x06,    1 /* Public */,
       3,    0,   39,    2, 0x06,    2 /* Public */,
       4,    0,   40,    2, 0x06,    3 /* Public */,
       5,    1,   41,    2, 0x06,    4 /* Public */,

 // signals: parameters
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void, 0x80000000 | 6,    7,

       0        // eod
};

// The metatype list must follow the order of the initial metatype offsets in the integer table:
// entry 0 is the class, 1 to 4 are the return types, and the argument of finished follows its
// return type at 5.
Q_CONSTINIT const QMetaObject DownloadJob::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_DownloadJob.offsetsAndSizes,
    qt_meta_data_DownloadJob,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_DownloadJob_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<DownloadJob, std::true_type>,
        // method 'bodyReceived'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'downloadingAgain'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'connectionMultiplexed'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'finished'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<const TransferOutcome &, std::false_type>
    >,
    nullptr
} };

// The meaning of _a depends on _c: call arguments from _a[1] on for an invocation, otherwise a
// result slot in _a[0] and the question in _a[1]. _id is local to this class, with QObject's own
// methods already subtracted.
void DownloadJob::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<DownloadJob *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->bodyReceived(); break;
        case 1: _t->downloadingAgain(); break;
        case 2: _t->connectionMultiplexed(); break;
        // _a[1] holds the address of a TransferOutcome, which is passed on by reference without a
        // copy.
        case 3: _t->finished((*reinterpret_cast< std::add_pointer_t<TransferOutcome>>(_a[1]))); break;
        default: ;
        }
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        switch (_id) {
        default: *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType(); break;
        case 3:
            // _a[1] points to the argument's position. Only argument 0 of finished has a type of
            // its own to register; other combinations answer with an invalid QMetaType.
            switch (*reinterpret_cast<int*>(_a[1])) {
            default: *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType(); break;
            case 0:
                *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType::fromType< TransferOutcome >(); break;
            }
            break;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        // Turns a pointer to a signal into its local index, as connect() with member pointers
        // needs. Without a match *result stays as the caller set it.
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (DownloadJob::*)();
            if (_t _q_method = &DownloadJob::bodyReceived; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (DownloadJob::*)();
            if (_t _q_method = &DownloadJob::downloadingAgain; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (DownloadJob::*)();
            if (_t _q_method = &DownloadJob::connectionMultiplexed; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 2;
                return;
            }
        }
        {
            using _t = void (DownloadJob::*)(const TransferOutcome & );
            if (_t _q_method = &DownloadJob::finished; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 3;
                return;
            }
        }
    }
}

const QMetaObject *DownloadJob::metaObject() const
{
    // A dynamic meta object installed on this instance takes precedence over the static one.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *DownloadJob::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    // Compares the class name by text, then lets QObject try its own names, so a cast to a base
    // class succeeds too.
    if (!strcmp(_clname, qt_meta_stringdata_DownloadJob.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int DownloadJob::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // QObject takes its own methods first and returns the rest of the index; a negative value
    // means the call is already dealt with.
    _id = QObject::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 4)
            qt_static_metacall(this, _c, _id, _a);
        // Subtracted even after a call was handled: 2 becomes -2, which tells a subclass to stop,
        // while 5 becomes 1, the subclass's own second method.
        _id -= 4;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 4)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 4;
    }
    return _id;
}

// SIGNAL 0
void DownloadJob::bodyReceived()
{
    QMetaObject::activate(this, &staticMetaObject, 0, nullptr);
}

// SIGNAL 1
void DownloadJob::downloadingAgain()
{
    QMetaObject::activate(this, &staticMetaObject, 1, nullptr);
}

// SIGNAL 2
void DownloadJob::connectionMultiplexed()
{
    QMetaObject::activate(this, &staticMetaObject, 2, nullptr);
}

// SIGNAL 3
void DownloadJob::finished(const TransferOutcome & _t1)
{
    // Slot 0 is for a return value, which a void signal lacks. Slot 1 is the address of the
    // caller's object, so directly connected slots read it in place; the const_cast only fits it
    // into the untyped array.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 3, _a);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
