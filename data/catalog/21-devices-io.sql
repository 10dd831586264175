-- I/O groups of the device profiles, one row per group: ORDER then
-- DIRECTION give their order in the profile. A rack has one group whose
-- QUANTITY is its slot count.

INSERT INTO DEVICES_IO (DEVICE_CODE, "ORDER", DIRECTION, QUANTITY, PREFIX, DATA_TYPES, DESCRIPTIONS, LABELS, METADATA, IO_CLASS_CODE) VALUES
(107, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(107, 2, 1, 8, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5
Digital output 6
Digital output 7', 'Q0
Q1
Q2
Q3
Q4
Q5
Q6
Q7', '', 1),
(110, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(110, 2, 1, 8, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5
Digital output 6
Digital output 7', 'Q0
Q1
Q2
Q3
Q4
Q5
Q6
Q7', '', 1),
(107, 3, 0, 4, '%ID', 'DINT', 'Counter 1 value
Counter 2 value
Counter 3 value
Counter 4 value', 'C1
C2
C3
C4', '', 6),
(110, 3, 0, 4, '%ID', 'DINT', 'Counter 1 value
Counter 2 value
Counter 3 value
Counter 4 value', 'C1
C2
C3
C4', '', 6),
(1204, 1, 0, 4, '%ID', 'INT', 'Analog input 1
Analog input 2
Analog input 3
Analog input 4', 'AI1
AI2
AI3
AI4', 'slot_index=3
min=0
max=10
divisions=4095', 2),
(101, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(101, 2, 1, 6, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5', 'Q0
Q1
Q2
Q3
Q4
Q5', '', 1),
(101, 3, 0, 2, '%ID', 'INT
UINT', 'Analog input 1
Analog input 2', 'AI1
AI2', 'min=0
max=10
divisions=4095', 2),
(108, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(108, 2, 1, 6, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5', 'Q0
Q1
Q2
Q3
Q4
Q5', '', 1),
(108, 3, 0, 2, '%ID', 'INT
UINT', 'Analog input 1
Analog input 2', 'AI1
AI2', 'min=0
max=10
divisions=4095', 2),
(102, 1, 0, 16, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7
Digital input 8
Digital input 9
Digital input 10
Digital input 11
Digital input 12
Digital input 13
Digital input 14
Digital input 15', 'I0
I1
I2
I3
I4
I5
I6
I7
I8
I9
I10
I11
I12
I13
I14
I15', '', 1),
(102, 2, 1, 16, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5
Digital output 6
Digital output 7
Digital output 8
Digital output 9
Digital output 10
Digital output 11
Digital output 12
Digital output 13
Digital output 14
Digital output 15', 'Q0
Q1
Q2
Q3
Q4
Q5
Q6
Q7
Q8
Q9
Q10
Q11
Q12
Q13
Q14
Q15', '', 1),
(109, 1, 0, 16, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7
Digital input 8
Digital input 9
Digital input 10
Digital input 11
Digital input 12
Digital input 13
Digital input 14
Digital input 15', 'I0
I1
I2
I3
I4
I5
I6
I7
I8
I9
I10
I11
I12
I13
I14
I15', '', 1),
(109, 2, 1, 16, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5
Digital output 6
Digital output 7
Digital output 8
Digital output 9
Digital output 10
Digital output 11
Digital output 12
Digital output 13
Digital output 14
Digital output 15', 'Q0
Q1
Q2
Q3
Q4
Q5
Q6
Q7
Q8
Q9
Q10
Q11
Q12
Q13
Q14
Q15', '', 1),
(103, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(103, 2, 1, 8, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5
Digital output 6
Digital output 7', 'Q0
Q1
Q2
Q3
Q4
Q5
Q6
Q7', '', 1),
(103, 3, 0, 2, '%ID', 'INT
UINT', 'Analog input 1
Analog input 2', 'AI1
AI2', 'min=0
max=10
divisions=4095', 2),
(104, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(104, 2, 1, 8, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5
Digital output 6
Digital output 7', 'Q0
Q1
Q2
Q3
Q4
Q5
Q6
Q7', '', 1),
(105, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(105, 2, 1, 8, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5
Digital output 6
Digital output 7', 'Q0
Q1
Q2
Q3
Q4
Q5
Q6
Q7', '', 1),
(106, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(106, 2, 1, 6, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5', 'Q0
Q1
Q2
Q3
Q4
Q5', '', 1),
(201, 1, 0, 4, '', '', '', '', '', 0),
(202, 1, 0, 8, '', '', '', '', '', 0),
(203, 1, 0, 12, '', '', '', '', '', 0),
(204, 1, 0, 2, '', '', '', '', '', 0),
(211, 1, 0, 1, '', '', '', '', '', 0),
(212, 1, 0, 2, '', '', '', '', '', 0),
(213, 1, 0, 4, '', '', '', '', '', 0),
(214, 1, 0, 8, '', '', '', '', '', 0),
(215, 1, 0, 12, '', '', '', '', '', 0),
(221, 1, 0, 16, '', '', '', '', '', 0),
(231, 1, 0, 4, '', '', '', '', '', 0),
(301, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(302, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(303, 1, 1, 8, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5
Digital output 6
Digital output 7', 'Q0
Q1
Q2
Q3
Q4
Q5
Q6
Q7', '', 1),
(304, 1, 0, 16, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7
Digital input 8
Digital input 9
Digital input 10
Digital input 11
Digital input 12
Digital input 13
Digital input 14
Digital input 15', 'I0
I1
I2
I3
I4
I5
I6
I7
I8
I9
I10
I11
I12
I13
I14
I15', '', 1),
(305, 1, 0, 16, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7
Digital input 8
Digital input 9
Digital input 10
Digital input 11
Digital input 12
Digital input 13
Digital input 14
Digital input 15', 'I0
I1
I2
I3
I4
I5
I6
I7
I8
I9
I10
I11
I12
I13
I14
I15', '', 1),
(305, 2, 1, 16, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5
Digital output 6
Digital output 7
Digital output 8
Digital output 9
Digital output 10
Digital output 11
Digital output 12
Digital output 13
Digital output 14
Digital output 15', 'Q0
Q1
Q2
Q3
Q4
Q5
Q6
Q7
Q8
Q9
Q10
Q11
Q12
Q13
Q14
Q15', '', 1),
(306, 1, 0, 32, '%I', 'BOOL', 'Key 1
Key 2
Key 3
Key 4
Key 5
Key 6
Key 7
Key 8
Key 9
Key 10
Key 11
Key 12
Key 13
Key 14
Key 15
Key 16
Key 17
Key 18
Key 19
Key 20
Key 21
Key 22
Key 23
Key 24
Key 25
Key 26
Key 27
Key 28
Key 29
Key 30
Key 31
Key 32', 'K1
K2
K3
K4
K5
K6
K7
K8
K9
K10
K11
K12
K13
K14
K15
K16
K17
K18
K19
K20
K21
K22
K23
K24
K25
K26
K27
K28
K29
K30
K31
K32', '', 1),
(306, 2, 1, 32, '%Q', 'BOOL', 'LED 1
LED 2
LED 3
LED 4
LED 5
LED 6
LED 7
LED 8
LED 9
LED 10
LED 11
LED 12
LED 13
LED 14
LED 15
LED 16
LED 17
LED 18
LED 19
LED 20
LED 21
LED 22
LED 23
LED 24
LED 25
LED 26
LED 27
LED 28
LED 29
LED 30
LED 31
LED 32', 'L1
L2
L3
L4
L5
L6
L7
L8
L9
L10
L11
L12
L13
L14
L15
L16
L17
L18
L19
L20
L21
L22
L23
L24
L25
L26
L27
L28
L29
L30
L31
L32', '', 1),
(307, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(308, 1, 1, 16, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5
Digital output 6
Digital output 7
Digital output 8
Digital output 9
Digital output 10
Digital output 11
Digital output 12
Digital output 13
Digital output 14
Digital output 15', 'Q0
Q1
Q2
Q3
Q4
Q5
Q6
Q7
Q8
Q9
Q10
Q11
Q12
Q13
Q14
Q15', 'create_variables=false', 1),
(309, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(309, 2, 0, 8, '%I', 'BOOL', 'Digital input 8
Digital input 9
Digital input 10
Digital input 11
Digital input 12
Digital input 13
Digital input 14
Digital input 15', 'I8
I9
I10
I11
I12
I13
I14
I15', '', 1),
(309, 3, 0, 1, '%ID', 'UINT', 'Status word', 'ST', 'address_offset=24', 6),
(310, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(310, 2, 0, 2, '%ID', 'UDINT', 'Period of input 0
Pulses of input 0', 'P0
N0', 'forceDataType=1;DINT', 6),
(311, 1, 0, 32, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7
Digital input 8
Digital input 9
Digital input 10
Digital input 11
Digital input 12
Digital input 13
Digital input 14
Digital input 15
Digital input 16
Digital input 17
Digital input 18
Digital input 19
Digital input 20
Digital input 21
Digital input 22
Digital input 23
Digital input 24
Digital input 25
Digital input 26
Digital input 27
Digital input 28
Digital input 29
Digital input 30
Digital input 31', 'I0
I1
I2
I3
I4
I5
I6
I7
I8
I9
I10
I11
I12
I13
I14
I15
I16
I17
I18
I19
I20
I21
I22
I23
I24
I25
I26
I27
I28
I29
I30
I31', '', 1),
(401, 1, 0, 4, '%ID', 'INT
UINT', 'Analog input 1
Analog input 2
Analog input 3
Analog input 4', 'AI1
AI2
AI3
AI4', 'min=0
max=10
divisions=4095', 2),
(402, 1, 1, 2, '%QD', 'INT
UINT', 'Analog output 1
Analog output 2', 'AO1
AO2', 'min=0
max=10
divisions=4095', 2),
(410, 1, 0, 8, '%ID', 'INT
UINT', 'Analog input 1
Analog input 2
Analog input 3
Analog input 4
Analog input 5
Analog input 6
Analog input 7
Analog input 8', 'AI1
AI2
AI3
AI4
AI5
AI6
AI7
AI8', 'suffixes=mA,%
minmA=4
maxmA=20
divisionsmA=4000
min%=0
max%=100
divisions%=4000
min=4
max=20
divisions=4000', 2),
(411, 1, 1, 4, '%QD', 'INT
UINT', 'Analog output 1
Analog output 2
Analog output 3
Analog output 4', 'AO1
AO2
AO3
AO4', 'min=4
max=20
divisions=4000', 2),
(412, 1, 0, 4, '%ID', 'INT
UINT', 'Analog input 1
Analog input 2
Analog input 3
Analog input 4', 'AI1
AI2
AI3
AI4', 'min=0
max=10
divisions=4095', 2),
(412, 2, 1, 2, '%QD', 'INT
UINT', 'Analog output 1
Analog output 2', 'AO1
AO2', 'min=0
max=10
divisions=4095', 2),
(501, 1, 0, 4, '%ID', 'INT', 'Temperature 1
Temperature 2
Temperature 3
Temperature 4', 'T1
T2
T3
T4', '', 3),
(502, 1, 0, 4, '%ID', 'INT', 'Temperature 1
Temperature 2
Temperature 3
Temperature 4', 'T1
T2
T3
T4', '', 3),
(502, 2, 0, 1, '%ID', 'INT', 'Cold junction', 'CJ', '', 6),
(503, 1, 0, 4, '%ID', 'INT', 'Temperature 1
Temperature 2
Temperature 3
Temperature 4', 'T1
T2
T3
T4', '', 3),
(503, 2, 0, 2, '%ID', 'INT
UINT', 'Analog input 1
Analog input 2', 'AI1
AI2', 'min=0
max=10
divisions=4095', 2),
(706, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(706, 2, 1, 8, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5
Digital output 6
Digital output 7', 'Q0
Q1
Q2
Q3
Q4
Q5
Q6
Q7', '', 1),
(1001, 1, 0, 4, '%I', 'BOOL', 'Counter 1 input A
Counter 1 input B
Counter 2 input A
Counter 2 input B', 'C1A
C1B
C2A
C2B', '', 1),
(1001, 2, 1, 2, '%Q', 'BOOL', 'Counter 1 preset reached
Counter 2 preset reached', 'C1P
C2P', '', 1),
(1001, 3, 0, 2, '%ID', 'DINT', 'Counter 1 value
Counter 2 value', 'C1
C2', '', 6),
(1101, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(1101, 2, 1, 8, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5
Digital output 6
Digital output 7', 'Q0
Q1
Q2
Q3
Q4
Q5
Q6
Q7', '', 1),
(1101, 3, 0, 2, '%ID', 'INT
UINT', 'Analog input 1
Analog input 2', 'AI1
AI2', 'min=0
max=10
divisions=4095', 2),
(1101, 4, 1, 1, '%QD', 'INT
UINT', 'Analog output 1', 'AO1', 'min=0
max=10
divisions=4095', 2),
(1103, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(1103, 2, 1, 8, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5
Digital output 6
Digital output 7', 'Q0
Q1
Q2
Q3
Q4
Q5
Q6
Q7', '', 1),
(1103, 3, 0, 2, '%ID', 'INT
UINT', 'Analog input 1
Analog input 2', 'AI1
AI2', 'min=0
max=10
divisions=4095', 2),
(1103, 4, 1, 1, '%QD', 'INT
UINT', 'Analog output 1', 'AO1', 'min=0
max=10
divisions=4095', 2),
(1102, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(1102, 2, 1, 8, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5
Digital output 6
Digital output 7', 'Q0
Q1
Q2
Q3
Q4
Q5
Q6
Q7', '', 1),
(1201, 1, 1, 16, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5
Digital output 6
Digital output 7
Digital output 8
Digital output 9
Digital output 10
Digital output 11
Digital output 12
Digital output 13
Digital output 14
Digital output 15', 'Q0
Q1
Q2
Q3
Q4
Q5
Q6
Q7
Q8
Q9
Q10
Q11
Q12
Q13
Q14
Q15', '', 7),
(1202, 1, 0, 4, '%ID', 'INT
UINT', 'Analog input 1
Analog input 2
Analog input 3
Analog input 4', 'AI1
AI2
AI3
AI4', 'min=0
max=10
divisions=4095', 2),
(1203, 1, 0, 8, '%I', 'BOOL', 'Digital input 0
Digital input 1
Digital input 2
Digital input 3
Digital input 4
Digital input 5
Digital input 6
Digital input 7', 'I0
I1
I2
I3
I4
I5
I6
I7', '', 1),
(1203, 2, 1, 8, '%Q', 'BOOL', 'Digital output 0
Digital output 1
Digital output 2
Digital output 3
Digital output 4
Digital output 5
Digital output 6
Digital output 7', 'Q0
Q1
Q2
Q3
Q4
Q5
Q6
Q7', '', 1);
