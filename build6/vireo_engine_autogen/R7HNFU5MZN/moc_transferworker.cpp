/****************************************************************************
** Meta object code from reading C++ file 'transferworker.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../engine/transfer/transferworker.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'transferworker.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// Gives TransferWorker its runtime type information and the bodies of its three signals, each with
// one argument. An emission stores the argument's address in an array for QMetaObject::activate,
// which reaches the connected slots. An invocation by index passes through qt_metacall, which
// strips QObject's share of the index, to qt_static_metacall, which restores the argument's type.
// The tables and switches depend on the same signal order, 0 to 2, and on the argument types
// declared in the header, so a change there requires a new moc run.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
struct qt_meta_stringdata_TransferWorker_t {
    // Nine strings with an offset and a length each. String 2 is empty and serves as the tag in
    // the method rows below.
    uint offsetsAndSizes[18];
    char stringdata0[15];
    char stringdata1[12];
    char stringdata2[1];
    char stringdata3[6];
    char stringdata4[13];
    char stringdata5[16];
    char stringdata6[8];
    char stringdata7[9];
    char stringdata8[10];
};
// The lengths leave out the closing NUL, but the offsets step over it: "fileStarted" starts at 15
// and has 11 characters, so the next string starts at 27. The size of the number array is added to
// make offsets relative to the struct.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_TransferWorker_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_TransferWorker_t qt_meta_stringdata_TransferWorker = {
    {
        QT_MOC_LITERAL(0, 14),  // "TransferWorker"
        QT_MOC_LITERAL(15, 11),  // "fileStarted"
        QT_MOC_LITERAL(27, 0),  // ""
        QT_MOC_LITERAL(28, 5),  // "index"
        QT_MOC_LITERAL(34, 12),  // "fileFinished"
        QT_MOC_LITERAL(47, 15),  // "TransferOutcome"
        QT_MOC_LITERAL(63, 7),  // "outcome"
        QT_MOC_LITERAL(71, 8),  // "finished"
        QT_MOC_LITERAL(80, 9)   // "cancelled"
    },
    "TransferWorker",
    "fileStarted",
    "",
    "index",
    "fileFinished",
    "TransferOutcome",
    "outcome",
    "finished",
    "cancelled"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// Three method rows of six numbers follow the 14 header numbers, which puts the first parameter
// list at 14 + 18 = 32. Each list has three numbers, return type, argument type and argument name,
// hence 32, 35 and 38. Int and Bool are built-in type ids, whereas 0x80000000 | 5 refers to the
// type name in string 5.
Q_CONSTINIT static const uint qt_meta_data_TransferWorker[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       3,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       3,       // signalCount

 // signals: name, argc, parameters, tag, flags, initial metatype offsets
       1,    1,   32,    2, 0x06,    1 /* Public */,
       4,    1,   35,    2, 0x06,    3 /* Public */,
       7,    1,   38,    2, 0x06,    5 /* Public */,

 // signals: parameters
    QMetaType::Void, QMetaType::Int,    3,
    QMetaType::Void, 0x80000000 | 5,    6,
    QMetaType::Void, QMetaType::Bool,    8,

       0        // eod
};

// Each signal adds two metatypes, return type and argument, after the class at entry 0. That is
// why the initial metatype offsets in the integer table are 1, 3 and 5.
Q_CONSTINIT const QMetaObject TransferWorker::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_TransferWorker.offsetsAndSizes,
    qt_meta_data_TransferWorker,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_TransferWorker_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<TransferWorker, std::true_type>,
        // method 'fileStarted'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        // method 'fileFinished'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<const TransferOutcome &, std::false_type>,
        // method 'finished'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<bool, std::false_type>
    >,
    nullptr
} };

// Static, so the object arrives as _o; only the invocation branch uses it. The other two branches
// answer questions about the class and write their result through _a[0].
void TransferWorker::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<TransferWorker *>(_o);
        (void)_t;
        switch (_id) {
        // Arguments start at _a[1] because _a[0] is kept for a return value. The cast must name
        // the exact type whose address the emitter stored, as nothing checks it at run time.
        case 0: _t->fileStarted((*reinterpret_cast< std::add_pointer_t<int>>(_a[1]))); break;
        case 1: _t->fileFinished((*reinterpret_cast< std::add_pointer_t<TransferOutcome>>(_a[1]))); break;
        case 2: _t->finished((*reinterpret_cast< std::add_pointer_t<bool>>(_a[1]))); break;
        default: ;
        }
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // Only fileFinished carries a type that is not built in, so only index 1 with argument 0
        // yields a real metatype. Queued connections need one to copy the argument.
        switch (_id) {
        default: *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType(); break;
        case 1:
            switch (*reinterpret_cast<int*>(_a[1])) {
            default: *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType(); break;
            case 0:
                *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType::fromType< TransferOutcome >(); break;
            }
            break;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        // Each block compares with the signature of its own signal, since the pointer types
        // differ. The first match writes the local index and returns; no match leaves *result
        // untouched.
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (TransferWorker::*)(int );
            if (_t _q_method = &TransferWorker::fileStarted; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (TransferWorker::*)(const TransferOutcome & );
            if (_t _q_method = &TransferWorker::fileFinished; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (TransferWorker::*)(bool );
            if (_t _q_method = &TransferWorker::finished; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 2;
                return;
            }
        }
    }
}

const QMetaObject *TransferWorker::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TransferWorker::qt_metacast(const char *_clname)
{
    // A null name matches no class and must not reach strcmp.
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TransferWorker.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int TransferWorker::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = QObject::qt_metacall(_c, _id, _a);
    // Negative means that QObject has handled the call, so the index must not be read as one of
    // this class's signals.
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        // Indexes of 3 and above belong to a subclass and are passed back reduced by 3: 4 leaves
        // as 1.
        if (_id < 3)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 3;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 3)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 3;
    }
    return _id;
}

// SIGNAL 0
void TransferWorker::fileStarted(int _t1)
{
    // The address is that of this function's own parameter, valid only until activate returns.
    // Direct slots run within that time; queued ones get a copy made during activate.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 0, _a);
}

// SIGNAL 1
void TransferWorker::fileFinished(const TransferOutcome & _t1)
{
    // Unlike the int and bool signals, this one passes on the address of the caller's object,
    // which must therefore outlive the emission.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 1, _a);
}

// SIGNAL 2
void TransferWorker::finished(bool _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 2, _a);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
