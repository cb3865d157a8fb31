/****************************************************************************
** Meta object code from reading C++ file 'packageadditionalinfo.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../dialogs/packageadditionalinfo.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'packageadditionalinfo.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// Gives a QDialog subclass its runtime Qt description, with one signal and one slot. Constant
// string and integer tables are joined in staticMetaObject, which Qt reads to find names,
// signatures and types. A call by number enters qt_metacall, passes through QDialog first, then
// reaches qt_static_metacall with an id local to this class. Emitting runs the other way: the
// signal body hands its local index to QMetaObject::activate. Ids 0 and 1 must therefore mean the
// same method in the tables, the switch and the signal body.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
struct qt_meta_stringdata_PackageAdditionalInfo_t {
    uint offsetsAndSizes[12];
    char stringdata0[22];
    char stringdata1[13];
    char stringdata2[1];
    char stringdata3[20];
    char stringdata4[10];
    char stringdata5[8];
};
// Stored offsets count from the start of the struct, so the size of the offset table is added: 12
// uints of 4 bytes make 48, and "cancelAllSig" at 22 becomes 70. The length 12 leaves out the
// terminator, which its 13-byte array does hold.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_PackageAdditionalInfo_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_PackageAdditionalInfo_t qt_meta_stringdata_PackageAdditionalInfo = {
    {
        QT_MOC_LITERAL(0, 21),  // "PackageAdditionalInfo"
        QT_MOC_LITERAL(22, 12),  // "cancelAllSig"
        QT_MOC_LITERAL(35, 0),  // ""
        QT_MOC_LITERAL(36, 19),  // "httpRequestFinished"
        QT_MOC_LITERAL(56, 9),  // "NetReply*"
        QT_MOC_LITERAL(66, 7)   // "inReply"
    },
    "PackageAdditionalInfo",
    "cancelAllSig",
    "",
    "httpRequestFinished",
    "NetReply*",
    "inReply"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// The header fills 14 entries and the two method rows 6 each, so parameter data starts at 14 + 2 *
// 6 = 26. The slot's argument type, 0x80000000 | 4, is not a built-in type id: the high bit marks
// a type given by name, here string 4, "NetReply*".
Q_CONSTINIT static const uint qt_meta_data_PackageAdditionalInfo[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       2,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       1,       // signalCount

 // signals: name, argc, parameters, tag, flags, initial metatype offsets
       1,    0,   26,    2, 0x06,    1 /* Public */,

 // slots: name, argc, parameters, tag, flags, initial metatype offsets
       3,    1,   27,    2, 0x08,    2 /* Private */,

 // signals: parameters
    QMetaType::Void,

 // slots: parameters
    QMetaType::Void, 0x80000000 | 4,    5,

       0        // eod
};

Q_CONSTINIT const QMetaObject PackageAdditionalInfo::staticMetaObject = { {
    QMetaObject::SuperData::link<QDialog::staticMetaObject>(),
    qt_meta_stringdata_PackageAdditionalInfo.offsetsAndSizes,
    qt_meta_data_PackageAdditionalInfo,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_PackageAdditionalInfo_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<PackageAdditionalInfo, std::true_type>,
        // method 'cancelAllSig'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'httpRequestFinished'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<NetReply *, std::false_type>
    >,
    nullptr
} };

void PackageAdditionalInfo::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<PackageAdditionalInfo *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->cancelAllSig(); break;
        // _a[0] is the return value's place, so arguments start at _a[1]; that entry points to the
        // NetReply* value and is not the pointer itself.
        case 1: _t->httpRequestFinished((*reinterpret_cast< std::add_pointer_t<NetReply*>>(_a[1]))); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (PackageAdditionalInfo::*)();
            // Supports connect() with a member function pointer: a match with the signal writes
            // its local index 0, and with no match *result stays as the caller set it.
            if (_t _q_method = &PackageAdditionalInfo::cancelAllSig; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
    }
}

const QMetaObject *PackageAdditionalInfo::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *PackageAdditionalInfo::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_PackageAdditionalInfo.stringdata0))
        return static_cast<void*>(this);
    return QDialog::qt_metacast(_clname);
}

int PackageAdditionalInfo::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = QDialog::qt_metacall(_c, _id, _a);
    // A negative id means a base class has already handled the call.
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 2)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 2;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 2)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 2;
    }
    return _id;
}

// SIGNAL 0
void PackageAdditionalInfo::cancelAllSig()
{
    // No argument array is needed because the signal has no parameters and returns void.
    QMetaObject::activate(this, &staticMetaObject, 0, nullptr);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
