/****************************************************************************
** Meta object code from reading C++ file 'updateflow.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../engine/flow/updateflow.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'updateflow.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// Supplies the run-time description of UpdateFlow and the code that moves its six signals between
// typed C++ calls and Qt's untyped argument arrays. A signal body turns its parameters into an
// array of addresses for QMetaObject::activate; qt_static_metacall does the reverse and casts such
// an array back into a typed call. Qt reaches the dispatcher through staticMetaObject or through
// qt_metacall, which first offers the id to QObject. Three signals carry class types of the
// program, and for these the dispatcher can also report the argument's type.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
struct qt_meta_stringdata_UpdateFlow_t {
    // Must hold two entries per text: 17 texts give 34 entries and, at 4 bytes each, 136 bytes.
    uint offsetsAndSizes[34];
    char stringdata0[11];
    char stringdata1[8];
    char stringdata2[1];
    char stringdata3[6];
    char stringdata4[17];
    char stringdata5[6];
    char stringdata6[12];
    char stringdata7[12];
    char stringdata8[6];
    char stringdata9[13];
    char stringdata10[16];
    char stringdata11[8];
    char stringdata12[9];
    char stringdata13[20];
    char stringdata14[8];
    char stringdata15[9];
    char stringdata16[20];
};
// The texts begin right behind the table, so an offset of 116 for progress becomes 136 + 116 = 252
// in the struct. The macro is undefined after the list because it is tied to this struct.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_UpdateFlow_t::offsetsAndSizes) + ofs), len 
// A text used twice is stored once: outcome, at position 11, names the argument of both
// fileFinished and finished. Changing it changes both.
Q_CONSTINIT static const qt_meta_stringdata_UpdateFlow_t qt_meta_stringdata_UpdateFlow = {
    {
        QT_MOC_LITERAL(0, 10),  // "UpdateFlow"
        QT_MOC_LITERAL(11, 7),  // "problem"
        QT_MOC_LITERAL(19, 0),  // ""
        QT_MOC_LITERAL(20, 5),  // "lines"
        QT_MOC_LITERAL(26, 16),  // "transfersStarted"
        QT_MOC_LITERAL(43, 5),  // "files"
        QT_MOC_LITERAL(49, 11),  // "listedBytes"
        QT_MOC_LITERAL(61, 11),  // "fileStarted"
        QT_MOC_LITERAL(73, 5),  // "index"
        QT_MOC_LITERAL(79, 12),  // "fileFinished"
        QT_MOC_LITERAL(92, 15),  // "TransferOutcome"
        QT_MOC_LITERAL(108, 7),  // "outcome"
        QT_MOC_LITERAL(116, 8),  // "progress"
        QT_MOC_LITERAL(125, 19),  // "UpdateFlow::Figures"
        QT_MOC_LITERAL(145, 7),  // "figures"
        QT_MOC_LITERAL(153, 8),  // "finished"
        QT_MOC_LITERAL(162, 19)   // "UpdateFlow::Outcome"
    },
    "UpdateFlow",
    "problem",
    "",
    "lines",
    "transfersStarted",
    "files",
    "listedBytes",
    "fileStarted",
    "index",
    "fileFinished",
    "TransferOutcome",
    "outcome",
    "progress",
    "UpdateFlow::Figures",
    "figures",
    "finished",
    "UpdateFlow::Outcome"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// The third column of a row is where its parameter list starts. The rows end at 14 + 6 * 6 = 50,
// where problem begins; one argument takes a return type, a type and a name, so transfersStarted
// starts at 53 and, with two arguments, fileStarted at 58. Built-in types appear as QMetaType ids,
// while the high bit marks a type to look up by its text, such as 10 for TransferOutcome.
Q_CONSTINIT static const uint qt_meta_data_UpdateFlow[] = {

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
       1,    1,   50,    2, 0x06,    1 /* Public */,
       4,    2,   53,    2, 0x06,    3 /* Public */,
       7,    1,   58,    2, 0x06,    6 /* Public */,
       9,    1,   61,    2, 0x06,    8 /* Public */,
      12,    1,   64,    2, 0x06,   10 /* Public */,
      15,    1,   67,    2, 0x06,   12 /* Public */,

 // signals: parameters
    QMetaType::Void, QMetaType::QStringList,    3,
    QMetaType::Void, QMetaType::Int, QMetaType::LongLong,    5,    6,
    QMetaType::Void, QMetaType::Int,    8,
    QMetaType::Void, 0x80000000 | 10,   11,
    QMetaType::Void, 0x80000000 | 13,   14,
    QMetaType::Void, 0x80000000 | 16,   11,

       0        // eod
};

// The last column of the method rows points into this type list. After the class at 0, problem
// uses 1 and 2, transfersStarted 3 to 5 and fileStarted 6 and 7, so fileFinished begins at 8.
// Adding an argument moves the start of the signals behind it.
Q_CONSTINIT const QMetaObject UpdateFlow::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_UpdateFlow.offsetsAndSizes,
    qt_meta_data_UpdateFlow,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_UpdateFlow_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<UpdateFlow, std::true_type>,
        // method 'problem'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<const QStringList &, std::false_type>,
        // method 'transfersStarted'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        // method 'fileStarted'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        // method 'fileFinished'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<const TransferOutcome &, std::false_type>,
        // method 'progress'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<const UpdateFlow::Figures &, std::false_type>,
        // method 'finished'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<const UpdateFlow::Outcome &, std::false_type>
    >,
    nullptr
} };

void UpdateFlow::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        // Unchecked cast: _o has to be an UpdateFlow, which holds when the call comes from
        // qt_metacall with this.
        auto *_t = static_cast<UpdateFlow *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->problem((*reinterpret_cast< std::add_pointer_t<QStringList>>(_a[1]))); break;
        case 1: _t->transfersStarted((*reinterpret_cast< std::add_pointer_t<int>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[2]))); break;
        case 2: _t->fileStarted((*reinterpret_cast< std::add_pointer_t<int>>(_a[1]))); break;
        // The signal takes a const reference, but the cast names the plain type, as C++ has no
        // pointer to a reference. The object behind _a[1] is bound directly and not copied.
        case 3: _t->fileFinished((*reinterpret_cast< std::add_pointer_t<TransferOutcome>>(_a[1]))); break;
        case 4: _t->progress((*reinterpret_cast< std::add_pointer_t<UpdateFlow::Figures>>(_a[1]))); break;
        case 5: _t->finished((*reinterpret_cast< std::add_pointer_t<UpdateFlow::Outcome>>(_a[1]))); break;
        default: ;
        }
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // The outer switch picks the signal and the inner one the argument. Signals 0 to 2 use
        // types that the integer table already gives as QMetaType ids, so they fall to the empty
        // default.
        switch (_id) {
        default: *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType(); break;
        case 3:
            // The index counts arguments without the return value, so 0 is the TransferOutcome. As
            // the signal has one argument, an index of 1 or more gets the empty type.
            switch (*reinterpret_cast<int*>(_a[1])) {
            default: *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType(); break;
            case 0:
                *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType::fromType< TransferOutcome >(); break;
            }
            break;
        case 4:
            switch (*reinterpret_cast<int*>(_a[1])) {
            default: *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType(); break;
            case 0:
                *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType::fromType< UpdateFlow::Figures >(); break;
            }
            break;
        case 5:
            switch (*reinterpret_cast<int*>(_a[1])) {
            default: *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType(); break;
            case 0:
                *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType::fromType< UpdateFlow::Outcome >(); break;
            }
            break;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        // The blocks are tried in signal order and the first match returns. For
        // &UpdateFlow::finished the five earlier comparisons fail and 5 is stored, the number that
        // finished() passes to activate.
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (UpdateFlow::*)(const QStringList & );
            if (_t _q_method = &UpdateFlow::problem; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (UpdateFlow::*)(int , qint64 );
            if (_t _q_method = &UpdateFlow::transfersStarted; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (UpdateFlow::*)(int );
            if (_t _q_method = &UpdateFlow::fileStarted; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 2;
                return;
            }
        }
        {
            using _t = void (UpdateFlow::*)(const TransferOutcome & );
            if (_t _q_method = &UpdateFlow::fileFinished; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 3;
                return;
            }
        }
        {
            using _t = void (UpdateFlow::*)(const UpdateFlow::Figures & );
            if (_t _q_method = &UpdateFlow::progress; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 4;
                return;
            }
        }
        {
            using _t = void (UpdateFlow::*)(const UpdateFlow::Outcome & );
            if (_t _q_method = &UpdateFlow::finished; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 5;
                return;
            }
        }
    }
}

const QMetaObject *UpdateFlow::metaObject() const
{
    // Chosen per object: d_ptr->metaObject is set on an instance that was given a dynamic meta
    // object and null on others.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *UpdateFlow::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    // stringdata0 holds the class name, so the first text must stay UpdateFlow for casts by name
    // to work.
    if (!strcmp(_clname, qt_meta_stringdata_UpdateFlow.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int UpdateFlow::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // QObject subtracts the count of its own methods from a larger id, so 0 means problem from
    // here on.
    _id = QObject::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        // Ids of 6 and above belong to a derived class and are not dispatched, but they are still
        // reduced by 6 below, so 6 becomes that class's 0. An id from 0 to 5 ends up negative,
        // which marks it as done.
        if (_id < 6)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 6;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 6)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 6;
    }
    // Requests of another kind leave here with the id just as QObject returned it.
    return _id;
}

// SIGNAL 0
void UpdateFlow::problem(const QStringList & _t1)
{
    // The address is cast to const void * and then stripped of const because activate takes void
    // **. std::addressof gives the true address even for a type that overloads the & operator.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 0, _a);
}

// SIGNAL 1
void UpdateFlow::transfersStarted(int _t1, qint64 _t2)
{
    // Slot order must match the parameter order in the tables: _a[1] is read back as int and _a[2]
    // as qint64, so a swap would make receivers read the wrong width.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    QMetaObject::activate(this, &staticMetaObject, 1, _a);
}

// SIGNAL 2
void UpdateFlow::fileStarted(int _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 2, _a);
}

// SIGNAL 3
void UpdateFlow::fileFinished(const TransferOutcome & _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 3, _a);
}

// SIGNAL 4
void UpdateFlow::progress(const UpdateFlow::Figures & _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 4, _a);
}

// SIGNAL 5
void UpdateFlow::finished(const UpdateFlow::Outcome & _t1)
{
    // The Outcome must outlive this call but no longer, as direct slots finish before activate
    // returns and queued ones work on copies.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 5, _a);
}
// Restores the warning settings saved at the top, so that deprecation warnings are silenced for
// this code alone.
QT_WARNING_POP
QT_END_MOC_NAMESPACE
