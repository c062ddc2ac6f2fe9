#!  	
echo hi
