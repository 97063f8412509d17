# Copies text file FROM to TO with Windows line endings (CR LF), whatever
# the source's: Notepad before Windows 10 1809 shows a file of bare LF as
# one long line.
#   cmake -DFROM=<file> -DTO=<file> -P crlf_copy.cmake
file(READ "${FROM}" text)
string(REGEX REPLACE "\r?\n" "\r\n" text "${text}")
file(WRITE "${TO}" "${text}")
