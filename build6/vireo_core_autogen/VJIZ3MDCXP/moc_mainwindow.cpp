/****************************************************************************
** Meta object code from reading C++ file 'mainwindow.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../app/mainwindow.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'mainwindow.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// Exposes the 13 private slots of a QMainWindow subclass to Qt, so that connections and calls by
// name can reach them. It declares no signals, and so has neither a signal body nor a lookup by
// member pointer; control only flows inwards. A call passes QMainWindow's qt_metacall, arrives
// with a local id from 0 to 12, and is turned into a direct member call by the switch. The string
// and integer tables behind staticMetaObject list the slots in that same order, and a mismatch
// would run a different slot from the one named.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
// Holds 16 strings: the class name, an empty string used as the tag of each method row, 13 slot
// names and one parameter name. Each pair in offsetsAndSizes describes the array with the same
// number.
struct qt_meta_stringdata_MainWindow_t {
    uint offsetsAndSizes[32];
    char stringdata0[11];
    char stringdata1[10];
    char stringdata2[1];
    char stringdata3[12];
    char stringdata4[10];
    char stringdata5[16];
    char stringdata6[11];
    char stringdata7[10];
    char stringdata8[14];
    char stringdata9[16];
    char stringdata10[6];
    char stringdata11[10];
    char stringdata12[11];
    char stringdata13[17];
    char stringdata14[12];
    char stringdata15[10];
};
// The offset table is 32 uints, or 128 bytes, so "TableSelAll" at text offset 155 gets the struct
// offset 283. Changing the number of strings changes this base for all of them, which is why
// sizeof is used.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_MainWindow_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_MainWindow_t qt_meta_stringdata_MainWindow = {
    {
        QT_MOC_LITERAL(0, 10),  // "MainWindow"
        QT_MOC_LITERAL(11, 9),  // "AboutSlot"
        QT_MOC_LITERAL(21, 0),  // ""
        QT_MOC_LITERAL(22, 11),  // "SettingSlot"
        QT_MOC_LITERAL(34, 9),  // "SetFolder"
        QT_MOC_LITERAL(44, 15),  // "SetCustomFolder"
        QT_MOC_LITERAL(60, 10),  // "UpdateSlot"
        QT_MOC_LITERAL(71, 9),  // "IndexSlot"
        QT_MOC_LITERAL(81, 13),  // "VerifyAllSlot"
        QT_MOC_LITERAL(95, 15),  // "ListContextMenu"
        QT_MOC_LITERAL(111, 5),  // "point"
        QT_MOC_LITERAL(117, 9),  // "ListClear"
        QT_MOC_LITERAL(127, 10),  // "ListSelAll"
        QT_MOC_LITERAL(138, 16),  // "TableContextMenu"
        QT_MOC_LITERAL(155, 11),  // "TableSelAll"
        QT_MOC_LITERAL(167, 9)   // "TableInfo"
    },
    "MainWindow",
    "AboutSlot",
    "",
    "SettingSlot",
    "SetFolder",
    "SetCustomFolder",
    "UpdateSlot",
    "IndexSlot",
    "VerifyAllSlot",
    "ListContextMenu",
    "point",
    "ListClear",
    "ListSelAll",
    "TableContextMenu",
    "TableSelAll",
    "TableInfo"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// Parameter records start at 14 + 13 * 6 = 92. A slot without arguments needs one entry for its
// return type, while the two context menu slots need three: void, QPoint and name index 10. That
// is why the start after 99 is 102, and after 104 is 107. String numbers are not method ids:
// "TableContextMenu" is string 13 but has id 10, because the empty string and "point" also take
// numbers.
Q_CONSTINIT static const uint qt_meta_data_MainWindow[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
      13,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       0,       // signalCount

 // slots: name, argc, parameters, tag, flags, initial metatype offsets
       1,    0,   92,    2, 0x08,    1 /* Private */,
       3,    0,   93,    2, 0x08,    2 /* Private */,
       4,    0,   94,    2, 0x08,    3 /* Private */,
       5,    0,   95,    2, 0x08,    4 /* Private */,
       6,    0,   96,    2, 0x08,    5 /* Private */,
       7,    0,   97,    2, 0x08,    6 /* Private */,
       8,    0,   98,    2, 0x08,    7 /* Private */,
       9,    1,   99,    2, 0x08,    8 /* Private */,
      11,    0,  102,    2, 0x08,   10 /* Private */,
      12,    0,  103,    2, 0x08,   11 /* Private */,
      13,    1,  104,    2, 0x08,   12 /* Private */,
      14,    0,  107,    2, 0x08,   14 /* Private */,
      15,    0,  108,    2, 0x08,   15 /* Private */,

 // slots: parameters
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void, QMetaType::QPoint,   10,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void, QMetaType::QPoint,   10,
    QMetaType::Void,
    QMetaType::Void,

       0        // eod
};

// The type list starts with the class itself, so the first slot's return type is entry 1. Each
// context menu slot adds a second entry for its point, which moves later slots along: the one at
// id 7 uses entries 8 and 9, and the next begins at 10.
Q_CONSTINIT const QMetaObject MainWindow::staticMetaObject = { {
    QMetaObject::SuperData::link<QMainWindow::staticMetaObject>(),
    qt_meta_stringdata_MainWindow.offsetsAndSizes,
    qt_meta_data_MainWindow,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_MainWindow_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<MainWindow, std::true_type>,
        // method 'AboutSlot'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'SettingSlot'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'SetFolder'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'SetCustomFolder'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'UpdateSlot'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'IndexSlot'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'VerifyAllSlot'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'ListContextMenu'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<const QPoint &, std::false_type>,
        // method 'ListClear'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'ListSelAll'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'TableContextMenu'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<const QPoint &, std::false_type>,
        // method 'TableSelAll'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        // method 'TableInfo'
        QtPrivate::TypeAndForceComplete<void, std::false_type>
    >,
    nullptr
} };

// Static, so the target object comes in as _o. It does not check the id's range itself: an id
// without a case falls to the empty default and nothing happens.
void MainWindow::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<MainWindow *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->AboutSlot(); break;
        case 1: _t->SettingSlot(); break;
        case 2: _t->SetFolder(); break;
        case 3: _t->SetCustomFolder(); break;
        case 4: _t->UpdateSlot(); break;
        case 5: _t->IndexSlot(); break;
        case 6: _t->VerifyAllSlot(); break;
        // The slot takes a const QPoint &, but a pointer to a reference cannot exist, so the cast
        // uses plain QPoint. Dereferencing it binds the slot's parameter to the caller's point
        // without a copy.
        case 7: _t->ListContextMenu((*reinterpret_cast< std::add_pointer_t<QPoint>>(_a[1]))); break;
        case 8: _t->ListClear(); break;
        case 9: _t->ListSelAll(); break;
        case 10: _t->TableContextMenu((*reinterpret_cast< std::add_pointer_t<QPoint>>(_a[1]))); break;
        case 11: _t->TableSelAll(); break;
        case 12: _t->TableInfo(); break;
        default: ;
        }
    }
}

const QMetaObject *MainWindow::metaObject() const
{
    // Being virtual, this gives the most derived description even through a QObject pointer,
    // unlike naming staticMetaObject directly.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *MainWindow::qt_metacast(const char *_clname)
{
    // Handles null before strcmp, which must not be given a null pointer.
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_MainWindow.stringdata0))
        return static_cast<void*>(this);
    return QMainWindow::qt_metacast(_clname);
}

int MainWindow::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = QMainWindow::qt_metacall(_c, _id, _a);
    // Stops before the subtraction below, so an id already used up by a base class is not reduced
    // again.
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 13)
            qt_static_metacall(this, _c, _id, _a);
        // Runs whether or not a slot was called. A local id of 12 calls the last slot and becomes
        // -1, which tells the caller it was handled; 13 becomes 0, the first method of a derived
        // class.
        _id -= 13;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 13)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 13;
    }
    // Other call kinds get back the id as QMainWindow left it, since this class has no properties
    // to count.
    return _id;
}
// Restores the warning state saved at the top, so the deprecation setting does not leak into code
// after this point.
QT_WARNING_POP
QT_END_MOC_NAMESPACE
