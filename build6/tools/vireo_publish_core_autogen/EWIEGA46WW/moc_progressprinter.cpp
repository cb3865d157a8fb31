/****************************************************************************
** Meta object code from reading C++ file 'progressprinter.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../tools/progressprinter.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'progressprinter.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// Gives Qt the run-time description of ProgressPrinter, so its two slots can be found by name and
// called by number. The string table holds the names, the integer table refers to them by
// position, and staticMetaObject joins both with the dispatcher qt_static_metacall. A call by
// number enters at qt_metacall, passes through QObject first and then reaches the slot. The slot
// order is the shared key: tables, metatype list and switch must agree on it.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
// One block laid out as 16 offsets and lengths (two for each of 8 strings), followed by the
// strings. Each array has room for the closing zero, so "ProgressPrinter" with 15 characters takes
// 16.
struct qt_meta_stringdata_ProgressPrinter_t {
    uint offsetsAndSizes[16];
    char stringdata0[16];
    char stringdata1[13];
    char stringdata2[1];
    char stringdata3[10];
    char stringdata4[11];
    char stringdata5[10];
    char stringdata6[11];
    char stringdata7[24];
};
// Offsets count from the start of the struct, so the size of the number table is added. With
// 4-byte uints that is 64, and "showProgress" lies at 64 + 16 = 80.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_ProgressPrinter_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_ProgressPrinter_t qt_meta_stringdata_ProgressPrinter = {
    {
        QT_MOC_LITERAL(0, 15),  // "ProgressPrinter"
        QT_MOC_LITERAL(16, 12),  // "showProgress"
        QT_MOC_LITERAL(29, 0),  // ""
        QT_MOC_LITERAL(30, 9),  // "filesDone"
        QT_MOC_LITERAL(40, 10),  // "filesTotal"
        QT_MOC_LITERAL(51, 9),  // "bytesDone"
        QT_MOC_LITERAL(61, 10),  // "bytesTotal"
        QT_MOC_LITERAL(72, 23)   // "showCompressionProgress"
    },
    "ProgressPrinter",
    "showProgress",
    "",
    "filesDone",
    "filesTotal",
    "bytesDone",
    "bytesTotal",
    "showCompressionProgress"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// Methods start at index 14, right after the header. Two entries of 6 numbers end at 26, where the
// first parameter list begins; it takes 9 (return type, 4 types, 4 name indexes), so the second
// starts at 35. Metatype offsets go from 1 to 6, as each slot uses one return type and four
// parameters.
Q_CONSTINIT static const uint qt_meta_data_ProgressPrinter[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       2,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       0,       // signalCount

 // slots: name, argc, parameters, tag, flags, initial metatype offsets
       1,    4,   26,    2, 0x0a,    1 /* Public */,
       7,    4,   35,    2, 0x0a,    6 /* Public */,

 // slots: parameters
    QMetaType::Void, QMetaType::Int, QMetaType::Int, QMetaType::LongLong, QMetaType::LongLong,    3,    4,    5,    6,
    QMetaType::Void, QMetaType::Int, QMetaType::Int, QMetaType::LongLong, QMetaType::LongLong,    3,    4,    5,    6,

       0        // eod
};

// The metatype list starts with the class itself at position 0, which is why the first slot's
// offset in the table above is 1.
Q_CONSTINIT const QMetaObject ProgressPrinter::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_ProgressPrinter.offsetsAndSizes,
    qt_meta_data_ProgressPrinter,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_ProgressPrinter_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<ProgressPrinter, std::true_type>,
        // method 'showProgress'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        // method 'showCompressionProgress'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>
    >,
    nullptr
} };

// Runs a slot on _o, which must really be a ProgressPrinter because the cast is unchecked. _a[0]
// is reserved for a return value and unused here, as both slots return void; the arguments start
// at _a[1].
void ProgressPrinter::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<ProgressPrinter *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->showProgress((*reinterpret_cast< std::add_pointer_t<int>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<int>>(_a[2])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[3])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[4]))); break;
        case 1: _t->showCompressionProgress((*reinterpret_cast< std::add_pointer_t<int>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<int>>(_a[2])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[3])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[4]))); break;
        default: ;
        }
    }
}

const QMetaObject *ProgressPrinter::metaObject() const
{
    // An object may carry a dynamic meta object that replaces the static one, so that is asked for
    // first.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *ProgressPrinter::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    // Compares class names as text, then lets QObject try its own name; an unknown name ends in a
    // null pointer.
    if (!strcmp(_clname, qt_meta_stringdata_ProgressPrinter.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int ProgressPrinter::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // QObject handles its own methods first and subtracts their count. A negative result means the
    // call is done; otherwise 0 is showProgress and 1 is showCompressionProgress.
    _id = QObject::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 2)
            qt_static_metacall(this, _c, _id, _a);
        // Takes off this class's two methods so that a subclass can number its own from 0. A call
        // to slot 1 returns -1, meaning handled.
        _id -= 2;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // Answers with an empty QMetaType, as the slots' parameter types need no extra
        // registration.
        if (_id < 2)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 2;
    }
    return _id;
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
