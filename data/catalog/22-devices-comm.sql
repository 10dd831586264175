-- Communication ports of the device profiles.

INSERT INTO DEVICES_COMM (DEVICE_CODE, NAME, COMM_CLASS_CODE, METADATA) VALUES
(101, 'COM1', 1, 'frames_lnk05=true
frames_modbus=true
user_selected_type=false'),
(101, 'COM2', 2, 'frames_lnk05=true
frames_modbus=true
full_config=true'),
(102, 'COM1', 1, 'frames_lnk05=true
frames_modbus=true'),
(102, 'ETH', 3, 'frames_modbus=true'),
(103, 'COM1', 1, 'frames_lnk05=true
frames_modbus=true'),
(103, 'COM2', 2, 'frames_lnk05=true
frames_modbus=true'),
(104, 'ETH', 3, 'frames_modbus=true'),
(105, 'COM1', 4, 'frames_lnk05=true
frames_modbus=true
user_selected_type=true'),
(106, 'COM1', 1, 'frames_lnk05=true'),
(108, 'COM1', 1, 'frames_lnk05=true
frames_modbus=true'),
(108, 'COM2', 2, 'frames_lnk05=true
frames_modbus=true'),
(109, 'COM1', 1, 'frames_lnk05=true
frames_modbus=true'),
(109, 'ETH', 3, 'frames_modbus=true'),
(601, 'Port A', 5, 'frames_lnk05=true
frames_modbus=true
full_config=true'),
(601, 'Port B', 6, 'frames_lnk05=true
frames_modbus=true
full_config=true'),
(602, 'DP', 8, 'frames_profibusDP=true'),
(603, 'Port A', 5, 'frames_lnk05=true'),
(603, 'Port B', 6, 'frames_lnk05=true'),
(604, 'Port A', 5, 'frames_modbus=true'),
(604, 'Port B', 6, 'frames_modbus=true'),
(605, 'CAN', 7, ''),
(1101, 'COM1', 1, 'frames_lnk05=true
frames_modbus=true'),
(1101, 'COM2', 2, 'frames_modbus=true'),
(1102, 'COM1', 4, 'frames_lnk05=true
frames_modbus=true'),
(1103, 'COM1', 1, 'frames_lnk05=true
frames_modbus=true'),
(1103, 'ETH', 3, 'frames_modbus=true');
