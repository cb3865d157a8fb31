/****************************************************************************
** Meta object code from reading C++ file 'indexstep.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../steps/indexstep.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'indexstep.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// Describes a BaseSteps subclass to Qt at run time, so that its one signal and three slots can be
// connected and called by name or number. The tables supply the text and signatures, and
// staticMetaObject ties them to the base class and to the dispatcher. Incoming calls go through
// qt_metacall, where BaseSteps takes its ids first and the remainder selects a case in
// qt_static_metacall. The signal body works outwards, passing index 0 to QMetaObject::activate for
// delivery to the receivers. Method order is shared by all these parts, so it has to change in all
// of them together.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
// Strings are located by byte offset, so the arrays must stay in this order and keep these sizes,
// each one longer than its text for the terminator.
struct qt_meta_stringdata_IndexStep_t {
    uint offsetsAndSizes[16];
    char stringdata0[10];
    char stringdata1[10];
    char stringdata2[1];
    char stringdata3[22];
    char stringdata4[10];
    char stringdata5[11];
    char stringdata6[25];
    char stringdata7[16];
};
// The 16 uints ahead of the text take 64 bytes, so "bytesRead" at text offset 43 is recorded as
// 107.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_IndexStep_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_IndexStep_t qt_meta_stringdata_IndexStep = {
    {
        QT_MOC_LITERAL(0, 9),  // "IndexStep"
        QT_MOC_LITERAL(10, 9),  // "cancelAll"
        QT_MOC_LITERAL(20, 0),  // ""
        QT_MOC_LITERAL(21, 21),  // "indexDonwloadProgress"
        QT_MOC_LITERAL(43, 9),  // "bytesRead"
        QT_MOC_LITERAL(53, 10),  // "totalBytes"
        QT_MOC_LITERAL(64, 24),  // "delIndexDonwloadProgress"
        QT_MOC_LITERAL(89, 15)   // "CancelIndexSlot"
    },
    "IndexStep",
    "cancelAll",
    "",
    "indexDonwloadProgress",
    "bytesRead",
    "totalBytes",
    "delIndexDonwloadProgress",
    "CancelIndexSlot"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// Four rows of 6 entries follow the 14-entry header, which puts the first parameter record at 38.
// The two progress slots use five entries each (return type, two argument types, two name
// indexes), giving starts of 39 and 44, then 49 for the last slot. Both refer to the same name
// strings, 4 and 5.
Q_CONSTINIT static const uint qt_meta_data_IndexStep[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       4,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       1,       // signalCount

 // signals: name, argc, parameters, tag, flags, initial metatype offsets
       1,    0,   38,    2, 0x06,    1 /* Public */,

 // slots: name, argc, parameters, tag, flags, initial metatype offsets
       3,    2,   39,    2, 0x08,    2 /* Private */,
       6,    2,   44,    2, 0x08,    5 /* Private */,
       7,    0,   49,    2, 0x08,    8 /* Private */,

 // signals: parameters
    QMetaType::Void,

 // slots: parameters
    QMetaType::Void, QMetaType::LongLong, QMetaType::LongLong,    4,    5,
    QMetaType::Void, QMetaType::LongLong, QMetaType::LongLong,    4,    5,
    QMetaType::Void,

       0        // eod
};

// Entry order matters: each method row's last number indexes this type list. The class is entry 0,
// the signal's void is 1, the progress slots begin at 2 and 5, and the last slot's void is 8.
Q_CONSTINIT const QMetaObject IndexStep::staticMetaObject = { {
    QMetaObject::SuperData::link<BaseSteps::staticMetaObject>(),
    qt_meta_stringdata_IndexStep.offsetsAndSizes,
    qt_meta_data_IndexStep,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_IndexStep_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<IndexStep, std::true_type>,
        // method 'cancelAll'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'indexDonwloadProgress'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        // method 'delIndexDonwloadProgress'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        // method 'CancelIndexSlot'
        QtPrivate::TypeAndForceComplete<void, std::false_type>
    >,
    nullptr
} };

void IndexStep::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<IndexStep *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->cancelAll(); break;
        case 1: _t->indexDonwloadProgress((*reinterpret_cast< std::add_pointer_t<qint64>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[2]))); break;
        // This slot has the same argument types as case 1, so the id alone tells them apart;
        // swapped ids would still compile but would call the wrong slot.
        case 2: _t->delIndexDonwloadProgress((*reinterpret_cast< std::add_pointer_t<qint64>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[2]))); break;
        case 3: _t->CancelIndexSlot(); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (IndexStep::*)();
            // Only the signal is compared here; a slot's address is not matched and leaves *result
            // unchanged.
            if (_t _q_method = &IndexStep::cancelAll; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
    }
}

const QMetaObject *IndexStep::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *IndexStep::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_IndexStep.stringdata0))
        return static_cast<void*>(this);
    // An unmatched name moves up the inheritance chain, so a cast to a base class name can succeed
    // too.
    return BaseSteps::qt_metacast(_clname);
}

int IndexStep::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = BaseSteps::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 4)
            qt_static_metacall(this, _c, _id, _a);
        // Removing this class's four ids lets a further derived class count from 0: a remaining id
        // of 3 runs the last slot and returns -1, while 4 runs nothing here and returns 0.
        _id -= 4;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 4)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 4;
    }
    return _id;
}

// SIGNAL 0
void IndexStep::cancelAll()
{
    QMetaObject::activate(this, &staticMetaObject, 0, nullptr);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
