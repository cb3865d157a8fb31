/****************************************************************************
** Meta object code from reading C++ file 'netreply.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../engine/net/netreply.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'netreply.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// Gives NetReply its Qt meta-object: string and integer tables describe four signals, and the
// functions after them let Qt look up, call and emit those signals by number. Emitting a signal
// runs its body at the end, which passes the signal's index to QMetaObject::activate(); calls by
// index arrive through qt_metacall() and go on to qt_static_metacall(). The indices 0 to 3 follow
// one order in the tables, the switch and the signal bodies, so they must agree. Change the
// signals in the header and run moc again rather than editing here.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
struct qt_meta_stringdata_NetReply_t {
    // Eight offset and length pairs, one for each string below.
    uint offsetsAndSizes[16];
    char stringdata0[9];
    char stringdata1[16];
    char stringdata2[1];
    char stringdata3[10];
    char stringdata4[17];
    char stringdata5[14];
    char stringdata6[11];
    char stringdata7[9];
};
// Turns a position in the text into an offset from the start of the struct. The 16 uints take 64
// bytes, so QT_MOC_LITERAL(9, 15) gives offset 73 and length 15. The next string starts at 9 + 15
// + 1 = 25, the extra one being the terminating zero.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_NetReply_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_NetReply_t qt_meta_stringdata_NetReply = {
    {
        QT_MOC_LITERAL(0, 8),  // "NetReply"
        QT_MOC_LITERAL(9, 15),  // "metaDataChanged"
        QT_MOC_LITERAL(25, 0),  // ""
        QT_MOC_LITERAL(26, 9),  // "readyRead"
        QT_MOC_LITERAL(36, 16),  // "downloadProgress"
        QT_MOC_LITERAL(53, 13),  // "bytesReceived"
        QT_MOC_LITERAL(67, 10),  // "bytesTotal"
        QT_MOC_LITERAL(78, 8)   // "finished"
    },
    "NetReply",
    "metaDataChanged",
    "",
    "readyRead",
    "downloadProgress",
    "bytesReceived",
    "bytesTotal",
    "finished"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// The header fills entries 0 to 13, so the methods start at 14. Four rows of six values end at 38,
// where the first parameter list begins. In a row, the first number indexes the string table: 4 is
// "downloadProgress", and its parameter names are strings 5 and 6.
Q_CONSTINIT static const uint qt_meta_data_NetReply[] = {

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
       4,    2,   40,    2, 0x06,    3 /* Public */,
       7,    0,   45,    2, 0x06,    6 /* Public */,

 // signals: parameters
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void, QMetaType::LongLong, QMetaType::LongLong,    5,    6,
    QMetaType::Void,

       0        // eod
};

// The type list must keep the order the metatype offsets expect: entry 0 is the class, 1 and 2 are
// the first two signals, 3 to 5 are downloadProgress with its two arguments, and 6 is finished.
Q_CONSTINIT const QMetaObject NetReply::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_NetReply.offsetsAndSizes,
    qt_meta_data_NetReply,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_NetReply_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<NetReply, std::true_type>,
        // method 'metaDataChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'readyRead'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'downloadProgress'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        // method 'finished'
        QtPrivate::TypeAndForceComplete<void, std::false_type>
    >,
    nullptr
} };

void NetReply::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    // Arguments start at _a[1], since _a[0] is reserved for a return value. Unknown ids fall
    // through to the empty default.
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<NetReply *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->metaDataChanged(); break;
        case 1: _t->readyRead(); break;
        case 2: _t->downloadProgress((*reinterpret_cast< std::add_pointer_t<qint64>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[2]))); break;
        case 3: _t->finished(); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        // Serves connections made with member function pointers: the given pointer is compared
        // with each signal and the matching index is written out. With no match, *result stays as
        // the caller set it.
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (NetReply::*)();
            if (_t _q_method = &NetReply::metaDataChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (NetReply::*)();
            if (_t _q_method = &NetReply::readyRead; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (NetReply::*)(qint64 , qint64 );
            if (_t _q_method = &NetReply::downloadProgress; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 2;
                return;
            }
        }
        {
            using _t = void (NetReply::*)();
            if (_t _q_method = &NetReply::finished; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 3;
                return;
            }
        }
    }
}

const QMetaObject *NetReply::metaObject() const
{
    // An object may carry a dynamic meta-object, as QML can install; otherwise the static one
    // applies.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *NetReply::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    // Compares by class name, then lets QObject try its own, so an unknown name ends in a null
    // pointer.
    if (!strcmp(_clname, qt_meta_stringdata_NetReply.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int NetReply::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // The base class takes its own ids first and returns the rest, renumbered from 0. A negative
    // result means the call has been handled.
    _id = QObject::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 4)
            qt_static_metacall(this, _c, _id, _a);
        // Removes this class's four ids for a subclass to continue: 2 becomes -2, meaning handled,
        // while 5 becomes 1, the subclass's second method.
        _id -= 4;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // An empty QMetaType reports that there is no argument type to register.
        if (_id < 4)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 4;
    }
    return _id;
}

// SIGNAL 0
void NetReply::metaDataChanged()
{
    // The index is local to this class and counts from 0; no argument array is needed for a signal
    // without parameters.
    QMetaObject::activate(this, &staticMetaObject, 0, nullptr);
}

// SIGNAL 1
void NetReply::readyRead()
{
    QMetaObject::activate(this, &staticMetaObject, 1, nullptr);
}

// SIGNAL 2
void NetReply::downloadProgress(qint64 _t1, qint64 _t2)
{
    // The first slot is null because the signal returns void. The others point at the parameters
    // on the stack, valid only during this call; queued connections copy the values.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    QMetaObject::activate(this, &staticMetaObject, 2, _a);
}

// SIGNAL 3
void NetReply::finished()
{
    QMetaObject::activate(this, &staticMetaObject, 3, nullptr);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
