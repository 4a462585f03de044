-- The default address book database: the entry table Person with its address, telephones,
-- relations and occasions, the description lookup tables, and the metadata that tells the
-- engine this shape. Stored texts are escaped as the engine stores every text; names sort
-- without regard to letter case.

CREATE TABLE TableNames (
    TableID INTEGER PRIMARY KEY,
    TableName TEXT NOT NULL,
    TableTypeID INTEGER NOT NULL,
    IDName TEXT NOT NULL,
    XRefTableName TEXT
);
CREATE TABLE FieldNames (FieldID INTEGER PRIMARY KEY, FieldName TEXT NOT NULL);
CREATE TABLE Table_Field_XRef (TableID INTEGER NOT NULL, FieldID INTEGER NOT NULL);
CREATE TABLE Field_UIField (DBName TEXT NOT NULL, UIName TEXT NOT NULL);

CREATE TABLE Person (
    PersonID INTEGER PRIMARY KEY,
    Lastname TEXT COLLATE NOCASE,
    Firstname TEXT COLLATE NOCASE,
    Middlename TEXT COLLATE NOCASE,
    EmailAddress TEXT COLLATE NOCASE,
    NoteText TEXT
);
CREATE TABLE Address (AddressID INTEGER PRIMARY KEY, AddressText TEXT);
CREATE TABLE Person_Address_XRef (PersonID INTEGER NOT NULL, AddressID INTEGER NOT NULL);
CREATE TABLE Telephone (
    TelephoneID INTEGER PRIMARY KEY,
    TelephoneNumber TEXT,
    TelephoneDescriptionID INTEGER
);
CREATE TABLE Person_Telephone_XRef (PersonID INTEGER NOT NULL, TelephoneID INTEGER NOT NULL);
CREATE TABLE Relation (
    RelationID INTEGER PRIMARY KEY,
    Firstname TEXT,
    Middlename TEXT,
    Lastname TEXT,
    RelationDescriptionID INTEGER
);
CREATE TABLE Person_Relation_XRef (PersonID INTEGER NOT NULL, RelationID INTEGER NOT NULL);
CREATE TABLE Occasion (OccasionID INTEGER PRIMARY KEY, OccasionDate DATE, OccasionDescription TEXT);
CREATE TABLE Person_Occasion_XRef (PersonID INTEGER NOT NULL, OccasionID INTEGER NOT NULL);
CREATE TABLE TelephoneDescription (
    TelephoneDescriptionID INTEGER PRIMARY KEY,
    TelephoneDescriptionText TEXT,
    TelephoneDescriptionUIText TEXT
);
CREATE TABLE RelationDescription (
    RelationDescriptionID INTEGER PRIMARY KEY,
    RelationDescriptionUIText TEXT
);

CREATE INDEX Person_Lastname ON Person (Lastname);
CREATE INDEX Person_Address_XRef_Person ON Person_Address_XRef (PersonID);
CREATE INDEX Person_Telephone_XRef_Person ON Person_Telephone_XRef (PersonID);
CREATE INDEX Person_Relation_XRef_Person ON Person_Relation_XRef (PersonID);
CREATE INDEX Person_Occasion_XRef_Person ON Person_Occasion_XRef (PersonID);

INSERT INTO TelephoneDescription VALUES
    (1, 'Home', 'Home'), (2, 'Work', 'Work'), (3, 'Mobile', 'Mobile'), (4, 'Fax', 'Fax'),
    (5, 'Pager', 'Pager'), (6, 'Other', 'Other');
INSERT INTO RelationDescription VALUES
    (1, 'Spouse'), (2, 'Partner'), (3, 'Child'), (4, 'Parent'), (5, 'Sibling'),
    (6, 'Grandparent'), (7, 'Grandchild'), (8, 'Friend'), (9, 'Other');

INSERT INTO TableNames VALUES
    (1, 'Person', 7, 'PersonID', NULL),
    (2, 'Address', 1, 'AddressID', 'Person_Address_XRef'),
    (3, 'Telephone', 3, 'TelephoneID', 'Person_Telephone_XRef'),
    (4, 'Relation', 3, 'RelationID', 'Person_Relation_XRef'),
    (5, 'Occasion', 3, 'OccasionID', 'Person_Occasion_XRef'),
    (6, 'TelephoneDescription', 5, 'TelephoneDescriptionID', NULL),
    (7, 'RelationDescription', 5, 'RelationDescriptionID', NULL);

INSERT INTO FieldNames VALUES
    (1, 'PersonID'), (2, 'Lastname'), (3, 'Firstname'), (4, 'Middlename'), (5, 'EmailAddress'),
    (6, 'NoteText'), (7, 'AddressID'), (8, 'AddressText'), (9, 'TelephoneID'),
    (10, 'TelephoneNumber'), (11, 'TelephoneDescriptionID'), (12, 'RelationID'),
    (13, 'RelationDescriptionID'), (14, 'OccasionID'), (15, 'OccasionDate'),
    (16, 'OccasionDescription'), (17, 'TelephoneDescriptionText'),
    (18, 'TelephoneDescriptionUIText'), (19, 'RelationDescriptionUIText');

INSERT INTO Table_Field_XRef VALUES
    (1, 1), (1, 2), (1, 3), (1, 4), (1, 5), (1, 6),
    (2, 7), (2, 8),
    (3, 9), (3, 10), (3, 11),
    (4, 12), (4, 3), (4, 4), (4, 2), (4, 13),
    (5, 14), (5, 15), (5, 16),
    (6, 11), (6, 17), (6, 18),
    (7, 13), (7, 19);

INSERT INTO Field_UIField VALUES
    ('PersonID', 'Entry Number'), ('Lastname', 'Last Name'), ('Firstname', 'First Name'),
    ('Middlename', 'Middle Name'), ('EmailAddress', 'E-mail Address'), ('NoteText', 'Notes'),
    ('AddressID', 'Address Number'), ('AddressText', 'Address'),
    ('TelephoneID', 'Telephone Number'), ('TelephoneNumber', 'Phone Number'),
    ('TelephoneDescriptionID', 'Phone Type'), ('RelationID', 'Family Member Number'),
    ('RelationDescriptionID', 'Relationship'), ('OccasionID', 'Occasion Number'),
    ('OccasionDate', 'Date'), ('OccasionDescription', 'Occasion'),
    ('TelephoneDescriptionText', 'Phone Type Name'),
    ('TelephoneDescriptionUIText', 'Phone Type'), ('RelationDescriptionUIText', 'Relationship'),
    ('Relation', 'Family Members'), ('Occasion', 'Occasions');
