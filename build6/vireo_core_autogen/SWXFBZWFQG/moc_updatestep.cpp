/****************************************************************************
** Meta object code from reading C++ file 'updatestep.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../steps/updatestep.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'updatestep.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// Makes a BaseSteps subclass usable by Qt's signal and slot machinery, with one signal for
// cancelling and two private slots. Lookup starts from staticMetaObject, which links the string
// table, the signature table and the static dispatcher to the base class's own description.
// Numbered calls are offered to BaseSteps before this class, and what is left of the id picks the
// method. The signal has the lowest local id, 0, and its body uses that same number to activate
// the connections.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
struct qt_meta_stringdata_UpdateStep_t {
    uint offsetsAndSizes[14];
    char stringdata0[11];
    char stringdata1[18];
    char stringdata2[1];
    char stringdata3[23];
    char stringdata4[10];
    char stringdata5[11];
    char stringdata6[11];
};
// Turns a position within the text into a position within the struct: 14 uints occupy 56 bytes, so
// "totalBytes" at 63 is stored as 119, followed by its length of 10.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_UpdateStep_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_UpdateStep_t qt_meta_stringdata_UpdateStep = {
    {
        QT_MOC_LITERAL(0, 10),  // "UpdateStep"
        QT_MOC_LITERAL(11, 17),  // "cancelDownloading"
        QT_MOC_LITERAL(29, 0),  // ""
        QT_MOC_LITERAL(30, 22),  // "updateDataReadProgress"
        QT_MOC_LITERAL(53, 9),  // "bytesRead"
        QT_MOC_LITERAL(63, 10),  // "totalBytes"
        QT_MOC_LITERAL(74, 10)   // "CancelSlot"
    },
    "UpdateStep",
    "cancelDownloading",
    "",
    "updateDataReadProgress",
    "bytesRead",
    "totalBytes",
    "CancelSlot"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// With three methods the parameter area begins at 14 + 3 * 6 = 32. The signal uses one entry, the
// progress slot five from 33 to 37, and the last slot one at 38. Adding a parameter shifts the
// starts that follow. Flags 0x06 combine signal and public, while 0x08 is a slot with private
// access.
Q_CONSTINIT static const uint qt_meta_data_UpdateStep[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       3,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       1,       // signalCount

 // signals: name, argc, parameters, tag, flags, initial metatype offsets
       1,    0,   32,    2, 0x06,    1 /* Public */,

 // slots: name, argc, parameters, tag, flags, initial metatype offsets
       3,    2,   33,    2, 0x08,    2 /* Private */,
       6,    0,   38,    2, 0x08,    5 /* Private */,

 // signals: parameters
    QMetaType::Void,

 // slots: parameters
    QMetaType::Void, QMetaType::LongLong, QMetaType::LongLong,    4,    5,
    QMetaType::Void,

       0        // eod
};

Q_CONSTINIT const QMetaObject UpdateStep::staticMetaObject = { {
    QMetaObject::SuperData::link<BaseSteps::staticMetaObject>(),
    qt_meta_stringdata_UpdateStep.offsetsAndSizes,
    qt_meta_data_UpdateStep,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_UpdateStep_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<UpdateStep, std::true_type>,
        // method 'cancelDownloading'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'updateDataReadProgress'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        QtPrivate::TypeAndForceComplete<qint64, std::false_type>,
        // method 'CancelSlot'
        QtPrivate::TypeAndForceComplete<void, std::false_type>
    >,
    nullptr
} };

void UpdateStep::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        // The cast is unchecked, so the caller must pass an object that really is an UpdateStep.
        auto *_t = static_cast<UpdateStep *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->cancelDownloading(); break;
        // Both entries must point to qint64 values, matching the LongLong types in the table; a
        // pointer to a narrower integer would be read past its end.
        case 1: _t->updateDataReadProgress((*reinterpret_cast< std::add_pointer_t<qint64>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<qint64>>(_a[2]))); break;
        case 2: _t->CancelSlot(); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (UpdateStep::*)();
            // The comparison needs the exact type of a void member function without parameters,
            // which is why _a[1] is read through that alias.
            if (_t _q_method = &UpdateStep::cancelDownloading; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
    }
}

const QMetaObject *UpdateStep::metaObject() const
{
    // An object can carry a dynamic meta-object that replaces the static one at run time; it takes
    // priority when set.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *UpdateStep::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    // Matching compares the text, not the address, so a name held in another string buffer works
    // as well.
    if (!strcmp(_clname, qt_meta_stringdata_UpdateStep.stringdata0))
        return static_cast<void*>(this);
    return BaseSteps::qt_metacast(_clname);
}

int UpdateStep::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // The base call must come first because inherited methods hold the lowest ids; it returns the
    // id reduced by their number.
    _id = BaseSteps::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 3)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 3;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // Answers with an invalid QMetaType, so no argument type is registered through this call.
        // The id is still reduced by 3 to keep derived classes in step.
        if (_id < 3)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 3;
    }
    return _id;
}

// SIGNAL 0
void UpdateStep::cancelDownloading()
{
    // The index is local to this class's meta-object, so methods added to BaseSteps do not change
    // it.
    QMetaObject::activate(this, &staticMetaObject, 0, nullptr);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
